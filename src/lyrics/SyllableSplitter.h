// Splits words into the syllables a singer sings, in one language: the hyphenation
// dictionary's breaks, asked with the shortest fragments, and the language's sung-syllable
// rules for the vowel groups the dictionary leaves together.
#pragma once

#include "Hyphenator.h"
#include "Language.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

class SyllableSplitter {
public:
    // Without its dictionary (the package is not installed) the splitter still splits, by
    // the rules alone. Loading a dictionary can take seconds (libhyphen reads the German one,
    // with its many patterns, in about two seconds of CPU time), so a program keeps one
    // splitter per language for as long as it runs.
    explicit SyllableSplitter(const Language& language, std::string_view folder = kDictionaryFolder);

    const Language& language() const { return *m_language; }
    bool hasDictionary() const { return m_hyphenator.loaded(); }

    // The sung syllables of one word of UTF-8 text without spaces, letter case kept: joined
    // they give back the word. Punctuation stays on the syllable next to it; an apostrophe
    // goes with the letters after it ("au-jour-d'hui"). Parts of a word between other
    // characters than letters and apostrophes are sung apart ("well-|known", "rock&|roll"), and
    // a run of more than kMaxLetters letters is left whole.
    std::vector<std::string> splitWord(std::string_view word) const;

    static constexpr std::size_t kMaxLetters = 200;

private:
    std::vector<std::size_t> startsOf(const std::u32string& letters) const;

    const Language* m_language;
    Hyphenator m_hyphenator;
};

} // namespace tw::lyrics
