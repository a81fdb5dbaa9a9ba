// Words in UTF-8 to sung syllables, through the dictionary and the rules.
#include "SyllableSplitter.h"

#include "SungSyllables.h"
#include "Utf8.h"

#include <filesystem>

namespace tw::lyrics {

namespace {

bool isApostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

} // namespace

SyllableSplitter::SyllableSplitter(const Language& language, std::string_view folder)
    : m_language(&language), m_hyphenator((std::filesystem::path(folder) / language.dictionary).string())
{
}

std::vector<std::size_t> SyllableSplitter::startsOf(const std::u32string& letters) const
{
    std::u32string lower;
    lower.reserve(letters.size());
    for (char32_t c : letters)
        lower.push_back(toLower(c));
    return syllableStarts(lower, m_language->rules, m_hyphenator.breaks(lower));
}

std::vector<std::string> SyllableSplitter::splitWord(std::string_view word) const
{
    const std::u32string text = decodeUtf8(word);
    std::vector<std::size_t> cuts; // positions in text where a syllable after the first begins
    bool sawLetters = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        // Parts between other characters are sung apart: "well-|known", "rock&|roll".
        if (sawLetters && (cuts.empty() || i > cuts.back()))
            cuts.push_back(i);
        sawLetters = true;
        // One part: letters, with apostrophes between them.
        std::u32string letters;
        std::vector<std::size_t> where; // position in text of each letter
        std::size_t j = i;
        while (j < text.size()) {
            if (isLetter(text[j])) {
                letters.push_back(text[j]);
                where.push_back(j);
                ++j;
            } else if (isApostrophe(text[j]) && j + 1 < text.size() && isLetter(text[j + 1])) {
                ++j;
            } else {
                break;
            }
        }
        if (letters.size() <= kMaxLetters) {
            for (std::size_t s : startsOf(letters)) {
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
