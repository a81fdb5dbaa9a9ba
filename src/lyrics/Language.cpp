// The table of languages and the ways a song or a desktop names one.
#include "Language.h"

#include "Utf8.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace tw::lyrics {

namespace {

// Settles which language the lyrics are taken to be in and whether its hyphenation file is on
// disk. Codes, locales and "@L" tags all end in findLanguage, which returns a pointer into the one
// static table below, so pointers can be compared for identity and stay valid while the program
// runs. defaultLanguage ties the parts together: it tries the tag line, then the script counted
// from the lyrics, then the locale, passing over a candidate whose dictionary is absent. tagLineOf
// goes the other way and writes a tag that languageOfTagLine can read back.
constexpr std::array<Language, 29> kLanguages{{
    {"en_US", "English (US)", "hyph_en_US.dic", RuleFamily::English},
    {"en_GB", "English (UK)", "hyph_en_GB.dic", RuleFamily::English},
    {"fr_FR", "Fran\u00E7ais", "hyph_fr.dic", RuleFamily::French},
    {"de_DE", "Deutsch", "hyph_de_DE.dic", RuleFamily::German},
    {"es_ES", "Espa\u00F1ol", "hyph_es_ES.dic", RuleFamily::Spanish},
    {"it_IT", "Italiano", "hyph_it_IT.dic", RuleFamily::Romance},
    {"pt_BR", "Portugu\u00EAs (Brasil)", "hyph_pt_BR.dic", RuleFamily::Romance},
    {"pt_PT", "Portugu\u00EAs (Portugal)", "hyph_pt_PT.dic", RuleFamily::Romance},
    {"ca_ES", "Catal\u00E0", "hyph_ca_ES.dic", RuleFamily::Romance},
    {"nl_NL", "Nederlands", "hyph_nl_NL.dic", RuleFamily::Germanic},
    {"sv_SE", "Svenska", "hyph_sv_SE.dic", RuleFamily::Germanic},
    {"da_DK", "Dansk", "hyph_da_DK.dic", RuleFamily::Germanic},
    {"nb_NO", "Norsk bokm\u00E5l", "hyph_nb_NO.dic", RuleFamily::Germanic},
    {"nn_NO", "Norsk nynorsk", "hyph_nn_NO.dic", RuleFamily::Germanic},
    {"pl_PL", "Polski", "hyph_pl_PL.dic", RuleFamily::Generic},
    {"ro_RO", "Rom\u00E2n\u0103", "hyph_ro_RO.dic", RuleFamily::Romance},
    {"cs_CZ", "\u010Ce\u0161tina", "hyph_cs_CZ.dic", RuleFamily::Generic},
    {"sk_SK", "Sloven\u010Dina", "hyph_sk_SK.dic", RuleFamily::Generic},
    {"hu_HU", "Magyar", "hyph_hu_HU.dic", RuleFamily::Generic},
    {"hr_HR", "Hrvatski", "hyph_hr_HR.dic", RuleFamily::Generic},
    {"sl_SI", "Sloven\u0161\u010Dina", "hyph_sl_SI.dic", RuleFamily::Generic},
    {"ru_RU", "\u0420\u0443\u0441\u0441\u043A\u0438\u0439", "hyph_ru_RU.dic", RuleFamily::Cyrillic, Script::Cyrillic},
    {"uk_UA", "\u0423\u043A\u0440\u0430\u0457\u043D\u0441\u044C\u043A\u0430", "hyph_uk_UA.dic", RuleFamily::Cyrillic,
        Script::Cyrillic},
    {"bg_BG", "\u0411\u044A\u043B\u0433\u0430\u0440\u0441\u043A\u0438", "hyph_bg_BG.dic", RuleFamily::Cyrillic,
        Script::Cyrillic},
    {"el_GR", "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", "hyph_el_GR.dic", RuleFamily::Greek, Script::Greek},
    {"ja_JP", "\u65E5\u672C\u8A9E", "", RuleFamily::Generic, Script::Japanese},
    {"zh_CN", "\u4E2D\u6587 (\u7B80\u4F53)", "", RuleFamily::Generic, Script::Chinese},
    {"zh_TW", "\u4E2D\u6587 (\u7E41\u9AD4)", "", RuleFamily::Generic, Script::Chinese},
    {"ko_KR", "\uD55C\uAD6D\uC5B4", "", RuleFamily::Generic, Script::Korean},
}};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Brings codes to one form for comparing: "de-AT", "de_AT.UTF-8" and "DE_at@euro" all become
// "de_at". With neither a dot nor an at sign, both finds give npos and the whole code is kept.
std::string normalCode(std::string_view code)
{
    // "de_AT.UTF-8" and "de_AT@euro" name the language and region before the dot or at.
    code = code.substr(0, std::min(code.find('.'), code.find('@')));
    std::string out;
    for (char c : code)
        out.push_back(c == '-' ? '_' : lowerAscii(c));
    return out;
}

// "@L" names a language by a word of it or its English name, often cut to four letters.
struct TagName {
    // Must stay upper case, since languageOfTagLine raises the tag's ASCII letters before
    // comparing.
    std::string_view prefix; // upper case, matched at the start of the name
    std::string_view code;
};
// Searched in order, the first matching prefix winning. A name without an entry goes on to
// findLanguage as if it were a code. "@LPORT" gives pt_PT here, while a bare "@Lpt" misses this
// table and gives pt_BR, the first "pt" row of kLanguages.
constexpr std::array<TagName, 37> kTagNames{{
    {"ENG", "en_US"}, {"AMER", "en_US"}, {"BRIT", "en_GB"}, {"FR", "fr_FR"}, {"DEU", "de_DE"}, {"GER", "de_DE"},
    {"ALL", "de_DE"}, {"ESP", "es_ES"}, {"SPA", "es_ES"}, {"CAST", "es_ES"}, {"ITA", "it_IT"}, {"PORT", "pt_PT"},
    {"BRAS", "pt_BR"}, {"BRAZ", "pt_BR"}, {"NED", "nl_NL"}, {"DUT", "nl_NL"}, {"SVE", "sv_SE"}, {"SWE", "sv_SE"},
    {"DAN", "da_DK"}, {"NOR", "nb_NO"}, {"POL", "pl_PL"}, {"ROM", "ro_RO"}, {"CZE", "cs_CZ"}, {"CES", "cs_CZ"},
    {"HUN", "hu_HU"}, {"MAGY", "hu_HU"}, {"CRO", "hr_HR"}, {"RUS", "ru_RU"}, {"UKR", "uk_UA"}, {"BUL", "bg_BG"},
    {"GRE", "el_GR"}, {"ELL", "el_GR"}, {"JAP", "ja_JP"}, {"JPN", "ja_JP"}, {"CHI", "zh_CN"}, {"ZHO", "zh_CN"},
    {"KOR", "ko_KR"},
}};

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

} // namespace

std::span<const Language> knownLanguages() { return kLanguages; }

// Tries the whole code first, then the language part alone. The result is null when neither fits,
// so callers must check it unless the code is known to be in the table.
const Language* findLanguage(std::string_view code)
{
    const std::string wanted = normalCode(code);
    if (wanted.empty())
        return nullptr;
    for (const Language& l : kLanguages)
        if (normalCode(l.code) == wanted)
            return &l;
    const std::string part = wanted.substr(0, wanted.find('_'));
    // The first row with the same two letters wins, so the table's order decides for an unlisted
    // region: "en_AU" gives en_US and "de_AT" gives de_DE. A longer part such as "eng" matches
    // nothing.
    for (const Language& l : kLanguages)
        if (normalCode(l.code).substr(0, 2) == part && part.size() == 2)
            return &l;
    return nullptr;
}

// Lists the usable languages in table order, as pointers into the table.
std::vector<const Language*> availableLanguages(std::string_view folder)
{
    std::vector<const Language*> out;
    for (const Language& l : kLanguages) {
        // Taking the error code keeps is_regular_file from throwing; a missing or unreadable
        // folder just counts as no dictionary.
        std::error_code error;
        // A language with an empty dictionary name needs no file, so Japanese, Chinese and Korean
        // are listed whatever the folder holds.
        if (l.dictionary.empty() || std::filesystem::is_regular_file(std::filesystem::path(folder) / l.dictionary, error))
            out.push_back(&l);
    }
    return out;
}

const Language* languageOfTagLine(std::string_view line)
{
    const std::size_t at = line.find("@L");
    if (at == std::string_view::npos)
        return nullptr;
    std::string name;
    // Spaces are dropped and ASCII letters raised, so "@L engl" is compared as "ENGL" and hits the
    // prefix "ENG".
    for (char c : line.substr(at + 2))
        if (c != ' ')
            name.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c));
    if (name.empty())
        return nullptr;
    for (const TagName& t : kTagNames)
        if (name.starts_with(t.prefix))
            return findLanguage(t.code);
    // Some tools write a language code instead ("@Lfr", "@Lde_DE").
    return findLanguage(name);
}

std::string tagLineOf(const Language& language)
{
    // The names karaoke files use, by language code (the exact one first).
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kNames{{
        {"en_gb", "BRIT"}, {"pt_br", "BRAS"}, {"zh_tw", "zh_TW"}, {"en", "ENGL"}, {"fr", "FREN"}, {"de", "DEUT"}, {"es", "ESPA"},
        {"it", "ITAL"}, {"pt", "PORT"}, {"nl", "NEDE"}, {"sv", "SVEN"}, {"da", "DANS"}, {"nb", "NORS"},
        {"ru", "RUSS"}, {"uk", "UKRA"}, {"bg", "BULG"}, {"el", "GREE"}, {"ja", "JAPA"}, {"zh", "CHIN"}, {"ko", "KORE"},
    }};
    // Lower case with an underscore, the form the prefixes in kNames are written in.
    const std::string code = normalCode(language.code);
    // The regional entries have to come before the two-letter ones: if "pt" were met first, pt_BR
    // would be written "@LPORT" and read back as pt_PT.
    for (const auto& [prefix, name] : kNames)
        if (code.starts_with(prefix))
            return "@L" + std::string(name);
    // Languages without a name here, such as pl_PL, are written as their code, which
    // languageOfTagLine resolves through findLanguage.
    return "@L" + std::string(language.code);
}

// "C.UTF-8" gets past the test below but still gives null, because its remaining "c" matches no
// row.
const Language* languageOfLocale(std::string_view locale)
{
    if (locale == "C" || locale == "POSIX")
        return nullptr;
    return findLanguage(locale);
}

// Counts letters by script and returns the most frequent one. Text without letters is Latin. If
// language is given, it receives a code that does not point into text.
Script scriptOfText(std::string_view text, std::string_view* language)
{
    std::size_t latin = 0, cyrillic = 0, greek = 0, kana = 0, han = 0, hangul = 0, ukrainian = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = utf8SequenceAt(text, i);
        // A length of 0 marks bytes that form no sequence; stepping one byte on keeps the loop
        // moving and lets it pick up at the next readable character.
        i += sequence.length == 0 ? 1 : sequence.length;
        const char32_t c = sequence.codePoint;
        if (sequence.length == 0 || !isLetter(c))
            continue;
        if (inRange(c, 0x400, 0x4FF)) {
            ++cyrillic;
            // These letters are also in the Cyrillic count; they are tallied apart to tell
            // Ukrainian from Russian.
            ukrainian += c == U'\u0456' || c == U'\u0457' || c == U'\u0454' || c == U'\u0491' || c == U'\u0406' ||
                    c == U'\u0407' || c == U'\u0404' || c == U'\u0490' ? 1 : 0;
        } else if (inRange(c, 0x370, 0x3FF) || inRange(c, 0x1F00, 0x1FFF)) {
            ++greek;
        } else if (inRange(c, 0x3040, 0x30FF) || inRange(c, 0xFF66, 0xFF9F)) {
            ++kana;
        } else if (inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0xF900, 0xFAFF) || c >= 0x20000) {
            ++han;
        } else if (inRange(c, 0xAC00, 0xD7AF) || inRange(c, 0x1100, 0x11FF) || inRange(c, 0x3130, 0x318F)) {
            ++hangul;
        } else {
            // Takes every letter outside the ranges above, not just those of the Latin alphabet.
            ++latin;
        }
    }
    Script script = Script::Latin;
    std::size_t most = latin;
    // Han characters are shared by Japanese and Chinese, so a single kana moves them all to
    // Japanese: one kana and two han count as Japanese 3, Chinese 0.
    const std::pair<Script, std::size_t> counts[] = {
        {Script::Cyrillic, cyrillic}, {Script::Greek, greek}, {Script::Japanese, kana + (kana > 0 ? han : 0)},
        {Script::Chinese, kana > 0 ? 0 : han}, {Script::Korean, hangul}};
    // The comparison is strict, so a tie stays with Latin, or else with the script listed earlier.
    for (const auto& [s, n] : counts)
        if (n > most) {
            script = s;
            most = n;
        }
    // One Ukrainian letter is enough to choose uk_UA once Cyrillic has won; Bulgarian text is
    // reported as ru_RU.
    if (language)
        *language = script == Script::Cyrillic && ukrainian > 0 ? "uk_UA" : languageOfScript(script).code;
    return script;
}

// The results are dereferenced unchecked, so the codes named here and kFallbackLanguage must each
// keep a match in kLanguages.
const Language& languageOfScript(Script script)
{
    switch (script) {
    case Script::Latin: break;
    case Script::Cyrillic: return *findLanguage("ru_RU");
    case Script::Greek: return *findLanguage("el_GR");
    case Script::Japanese: return *findLanguage("ja_JP");
    case Script::Chinese: return *findLanguage("zh_CN");
    case Script::Korean: return *findLanguage("ko_KR");
    }
    return *findLanguage(kFallbackLanguage);
}

const Language& defaultLanguage(std::string_view tagLine, std::string_view locale, std::string_view folder,
    std::string_view lyrics)
{
    const std::vector<const Language*> installed = availableLanguages(folder);
    // Finds by pointer, which works because both sides point into kLanguages; a null candidate is
    // simply not usable.
    auto usable = [&](const Language* l) { return l && std::ranges::find(installed, l) != installed.end(); };
    if (const Language* l = languageOfTagLine(tagLine); usable(l))
        return *l;
    std::string_view ofText;
    // Latin script fits many of the languages, so it decides nothing here and the locale is asked
    // instead.
    if (scriptOfText(lyrics, &ofText) != Script::Latin)
        if (const Language* l = findLanguage(ofText); usable(l))
            return *l;
    if (const Language* l = languageOfLocale(locale); usable(l))
        return *l;
    // Returned without checking for its dictionary, so the caller gets a language even when the
    // folder is empty.
    return *findLanguage(kFallbackLanguage);
}

} // namespace tw::lyrics
