// Where the sung syllables of one word begin, from the vowel groups a singer gives a note
// each and, between two of them, the consonants split as the hyphenation dictionary breaks
// them (or, where it has no break, as the language joins consonants into a syllable's start).
#pragma once

#include "Language.h"

#include <string>
#include <vector>

namespace tw::lyrics {

// A sung vowel group, letters [begin, end) of the word.
struct Nucleus {
    std::size_t begin;
    std::size_t end;
    bool operator==(const Nucleus&) const = default;
};

// The sung vowel groups of a word of lower-case letters, in order. Silent letters are left
// out: English final "e" ("love", "time"), "-ed" after a consonant other than t and d
// ("loved", not "wanted"), "-es" except after a hissing sound ("times", not "roses"), an
// "e" that ends the first part of a word ("lovely", "sometimes"), and "u" after "q" (and after
// "g" before e and i) in every language. `dictionaryBreaks` is the dictionary's break before
// each letter, which tells where a word's first part ends.
//
// French songs sing the mute "e" after a consonant on a note of its own ("ro-se",
// "bel-le", "chan-tent"), as karaoke files of French songs write it; where a song elides it
// before a vowel the user joins the two syllables by hand. After a vowel it is silent ("vie",
// "aimée", "jouent").
std::vector<Nucleus> sungNuclei(const std::u32string& word, RuleFamily rules, const std::vector<bool>& dictionaryBreaks);

// The letter index where each syllable after the first begins.
std::vector<std::size_t> syllableStarts(const std::u32string& word, RuleFamily rules,
    const std::vector<bool>& dictionaryBreaks);

} // namespace tw::lyrics
