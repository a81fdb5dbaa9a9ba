// The table of languages and the ways a song or a desktop names one.
#include "Language.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace tw::lyrics {

namespace {

constexpr std::array<Language, 16> kLanguages{{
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
}};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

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
    std::string_view prefix; // upper case, matched at the start of the name
    std::string_view code;
};
constexpr std::array<TagName, 20> kTagNames{{
    {"ENG", "en_US"}, {"AMER", "en_US"}, {"BRIT", "en_GB"}, {"FR", "fr_FR"}, {"DEU", "de_DE"}, {"GER", "de_DE"},
    {"ALL", "de_DE"}, {"ESP", "es_ES"}, {"SPA", "es_ES"}, {"CAST", "es_ES"}, {"ITA", "it_IT"}, {"PORT", "pt_PT"},
    {"BRAS", "pt_BR"}, {"BRAZ", "pt_BR"}, {"NED", "nl_NL"}, {"DUT", "nl_NL"}, {"SVE", "sv_SE"}, {"SWE", "sv_SE"},
    {"DAN", "da_DK"}, {"NOR", "nb_NO"},
}};

} // namespace

std::span<const Language> knownLanguages() { return kLanguages; }

const Language* findLanguage(std::string_view code)
{
    const std::string wanted = normalCode(code);
    if (wanted.empty())
        return nullptr;
    for (const Language& l : kLanguages)
        if (normalCode(l.code) == wanted)
            return &l;
    const std::string part = wanted.substr(0, wanted.find('_'));
    for (const Language& l : kLanguages)
        if (normalCode(l.code).substr(0, 2) == part && part.size() == 2)
            return &l;
    return nullptr;
}

std::vector<const Language*> availableLanguages(std::string_view folder)
{
    std::vector<const Language*> out;
    for (const Language& l : kLanguages) {
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / l.dictionary, error))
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
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kNames{{
        {"en_gb", "BRIT"}, {"pt_br", "BRAS"}, {"en", "ENGL"}, {"fr", "FREN"}, {"de", "DEUT"}, {"es", "ESPA"},
        {"it", "ITAL"}, {"pt", "PORT"}, {"nl", "NEDE"}, {"sv", "SVEN"}, {"da", "DANS"}, {"nb", "NORS"},
    }};
    const std::string code = normalCode(language.code);
    for (const auto& [prefix, name] : kNames)
        if (code.starts_with(prefix))
            return "@L" + std::string(name);
    return "@L" + std::string(language.code);
}

const Language* languageOfLocale(std::string_view locale)
{
    if (locale == "C" || locale == "POSIX")
        return nullptr;
    return findLanguage(locale);
}

const Language& defaultLanguage(std::string_view tagLine, std::string_view locale, std::string_view folder)
{
    const std::vector<const Language*> installed = availableLanguages(folder);
    auto usable = [&](const Language* l) { return l && std::ranges::find(installed, l) != installed.end(); };
    if (const Language* l = languageOfTagLine(tagLine); usable(l))
        return *l;
    if (const Language* l = languageOfLocale(locale); usable(l))
        return *l;
    return *findLanguage(kFallbackLanguage);
}

} // namespace tw::lyrics
