// Splits words into the syllables a singer sings, in one language: the hyphenation
// dictionary's breaks, asked with the shortest fragments, and the language's sung-syllable
// rules for the vowel groups the dictionary leaves together.
#pragma once

#include "Hyphenator.h"
#include "Language.h"

#include <map>
#include <memory>
#include <set>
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
    // a run of more than kMaxLetters letters is left whole. Letters of another script than the
    // language's are split by their own script's language (languageOfScript), which goes into
    // `others`: Japanese kana by mora (a small kana, "っ" and "ー" with the one before),
    // Chinese characters and Korean syllable blocks one a syllable.
    std::vector<std::string> splitWord(std::string_view word, std::set<const Language*>* others = nullptr) const;

    static constexpr std::size_t kMaxLetters = 200;

private:
    std::vector<std::size_t> startsOf(const std::u32string& letters) const;
    // The splitter for letters of a script not the language's, made the first time it is needed.
    const SyllableSplitter& splitterFor(Script script) const;

    const Language* m_language;
    std::string m_folder;
    Hyphenator m_hyphenator;
    mutable std::map<Script, std::unique_ptr<SyllableSplitter>> m_others;
};

// The script a letter belongs to, for splitting: Latin for any not of the others.
Script scriptOfLetter(char32_t c);

} // namespace tw::lyrics
