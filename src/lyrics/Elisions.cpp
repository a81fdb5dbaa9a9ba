// The elision rules.
#include "Elisions.h"

#include "Utf8.h"

#include <algorithm>

namespace tw::lyrics {

namespace {

bool isVowel(char32_t c)
{
    static constexpr std::u32string_view kVowels = U"aeiouàáâãäåæèéêëìíîïòóôõöøùúûüœ"
                                                   U"аеёиоуыэюяіїє" U"αεηιουωάέήίόύώϊϋΐΰ";
    return kVowels.find(toLower(c)) != std::u32string_view::npos;
}

// The syllable's letters in lower case, punctuation left out.
std::u32string lettersOf(std::string_view syllable)
{
    std::u32string out;
    for (char32_t c : decodeUtf8(syllable))
        if (isLetter(c) || c == U'\'' || c == U'\u2019')
            out.push_back(c == U'\u2019' ? U'\'' : toLower(c));
    return out;
}

bool englishWeak(const std::u32string& before, const std::u32string& after)
{
    if (after == U"n't") // "did-n't", "could-n't"
        return true;
    if (before.ends_with(U'y') && isVowel(after.front())) // "ca-ny-on", sung "can-yon"
        return true;
    if (after == U"y" && before.ends_with(U'r')) // "ev-er-y", "ev-er-y-thing"
        return true;
    if (after.starts_with(U"ly") && before.ends_with(U"al")) // "fi-nal-ly", "re-al-ly"
        return true;
    return after == U"i" && !before.empty() && !isVowel(before.back()); // "fam-i-ly", "mem-o-ry"
}

// The mute "e" of a French word's last syllable: "tris-te", "bel-les", "ai-ment".
bool frenchMute(const std::u32string& after, bool last)
{
    if (!last)
        return false;
    for (std::u32string_view ending : {U"e", U"es", U"ent"}) {
        if (after.size() <= ending.size() || !after.ends_with(ending))
            continue;
        const std::u32string_view onset(after.data(), after.size() - ending.size());
        return std::none_of(onset.begin(), onset.end(), isVowel);
    }
    return false;
}

// The small "tsu" of a doubled consonant and the long-vowel mark: a mora of their own, which
// a melody often gives no note of its own.
bool startsWithHeldMora(std::string_view syllable)
{
    static constexpr std::u32string_view kHeld = U"\u3063\u30C3\uFF6F\u30FC\uFF70";
    const std::u32string letters = decodeUtf8(syllable);
    return !letters.empty() && kHeld.find(letters.front()) != std::u32string_view::npos;
}

} // namespace

bool mayElide(const Language& language, const std::vector<std::string>& syllables, std::size_t k)
{
    if (k == 0 || k >= syllables.size())
        return false;
    if (startsWithHeldMora(syllables[k]))
        return true;
    const std::u32string before = lettersOf(syllables[k - 1]);
    const std::u32string after = lettersOf(syllables[k]);
    if (before.empty() || after.empty())
        return false;
    // Two vowels meet: "cru-el", "po-em"; a Cyrillic vowel that starts with a "y" sound
    // ("мо-я") is a syllable of its own.
    static constexpr std::u32string_view kIotated = U"яюеёїє";
    if (isVowel(before.back()) && isVowel(after.front()) && kIotated.find(after.front()) == std::u32string_view::npos)
        return true;
    switch (language.rules) {
    case RuleFamily::English: return englishWeak(before, after);
    case RuleFamily::French: return frenchMute(after, k + 1 == syllables.size());
    default: return false;
    }
}

} // namespace tw::lyrics
