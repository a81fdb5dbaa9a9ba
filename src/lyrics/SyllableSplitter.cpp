// Words in UTF-8 to sung syllables, through the dictionary and the rules.
#include "SyllableSplitter.h"

#include "SungSyllables.h"
#include "Utf8.h"

#include <filesystem>
#include <string_view>

namespace tw::lyrics {

namespace {

bool isApostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Scripts whose characters are sung one a syllable (a kana one a mora).
bool oneEach(Script script) { return script == Script::Japanese || script == Script::Chinese || script == Script::Korean; }

// Kana sung with the one before: the small vowels and "ya", "yu", "yo", "wa", "ka", "ke". The
// small "tsu" of a doubled consonant and the long-vowel mark are morae of their own, as a
// singer counts them; Split marks them as often sung with the kana before (see mayElide).
bool joinsKanaBefore(char32_t c)
{
    static constexpr std::u32string_view kJoining =
        U"\u3041\u3043\u3045\u3047\u3049\u3083\u3085\u3087\u308E\u3095\u3096"
        U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
        U"\uFF67\uFF68\uFF69\uFF6A\uFF6B\uFF6C\uFF6D\uFF6E";
    return kJoining.find(c) != std::u32string_view::npos;
}

} // namespace

Script scriptOfLetter(char32_t c)
{
    if (inRange(c, 0x400, 0x52F))
        return Script::Cyrillic;
    if (inRange(c, 0x370, 0x3FF) || inRange(c, 0x1F00, 0x1FFF))
        return Script::Greek;
    if (inRange(c, 0x3040, 0x30FF) || inRange(c, 0xFF66, 0xFF9F) || inRange(c, 0x31F0, 0x31FF))
        return Script::Japanese;
    if (inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0xF900, 0xFAFF) || c >= 0x20000)
        return Script::Chinese;
    if (inRange(c, 0xAC00, 0xD7AF) || inRange(c, 0x1100, 0x11FF) || inRange(c, 0x3130, 0x318F))
        return Script::Korean;
    return Script::Latin;
}

SyllableSplitter::SyllableSplitter(const Language& language, std::string_view folder)
    : m_language(&language), m_folder(folder),
      m_hyphenator(language.dictionary.empty() ? std::string() : (std::filesystem::path(folder) / language.dictionary).string())
{
}

const SyllableSplitter& SyllableSplitter::splitterFor(Script script) const
{
    auto found = m_others.find(script);
    if (found == m_others.end())
        found = m_others.emplace(script, std::make_unique<SyllableSplitter>(languageOfScript(script), m_folder)).first;
    return *found->second;
}

std::vector<std::size_t> SyllableSplitter::startsOf(const std::u32string& letters) const
{
    std::u32string lower;
    lower.reserve(letters.size());
    for (char32_t c : letters)
        lower.push_back(toLower(c));
    return syllableStarts(lower, m_language->rules, m_hyphenator.breaks(lower));
}

std::vector<std::string> SyllableSplitter::splitWord(std::string_view word, std::set<const Language*>* others) const
{
    const std::u32string text = decodeUtf8(word);
    std::vector<std::size_t> cuts; // positions in text where a syllable after the first begins
    const Script own = m_language->script;
    // Chinese characters are the language's own in Japanese text too.
    auto isOwn = [own](Script s) { return s == own || (own == Script::Japanese && s == Script::Chinese); };
    bool sawLetters = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        const Script script = scriptOfLetter(text[i]);
        if (!isOwn(script) && others)
            others->insert(&languageOfScript(script));
        if (oneEach(script)) {
            const bool joins = script == Script::Japanese && joinsKanaBefore(text[i]);
            if (sawLetters && !joins && (cuts.empty() || i > cuts.back()))
                cuts.push_back(i);
            sawLetters = true;
            ++i;
            continue;
        }
        // Parts between other characters are sung apart: "well-|known", "rock&|roll".
        if (sawLetters && (cuts.empty() || i > cuts.back()))
            cuts.push_back(i);
        sawLetters = true;
        // One part: letters of one script, with apostrophes between them.
        std::u32string letters;
        std::vector<std::size_t> where; // position in text of each letter
        std::size_t j = i;
        while (j < text.size()) {
            if (isLetter(text[j]) && scriptOfLetter(text[j]) == script) {
                letters.push_back(text[j]);
                where.push_back(j);
                ++j;
            } else if (isApostrophe(text[j]) && j + 1 < text.size() && isLetter(text[j + 1]) &&
                scriptOfLetter(text[j + 1]) == script) {
                ++j;
            } else {
                break;
            }
        }
        if (letters.size() <= kMaxLetters) {
            const SyllableSplitter& rules = isOwn(script) ? *this : splitterFor(script);
            for (std::size_t s : rules.startsOf(letters)) {
                std::size_t cut = where[s];
                // "d'hui", not "d'-hui": the letter before an apostrophe goes with it.
                if (s >= 2 && isApostrophe(text[cut - 1]))
                    cut = where[s - 1];
                if (cuts.empty() || cut > cuts.back())
                    cuts.push_back(cut);
            }
        }
        i = j;
    }
    std::vector<std::string> out;
    std::size_t begin = 0;
    for (std::size_t c : cuts) {
        out.push_back(encodeUtf8(std::u32string_view(text).substr(begin, c - begin)));
        begin = c;
    }
    out.push_back(encodeUtf8(std::u32string_view(text).substr(begin)));
    return out;
}

} // namespace tw::lyrics
