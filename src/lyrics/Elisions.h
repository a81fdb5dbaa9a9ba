// Where a singer often sings two written syllables of a word as one: two vowels meeting
// ("cru-el", "li-on"), and a language's own weak endings ("ev-er-y", "fi-nal-ly", "did-n't";
// the French mute "e" of "tris-te"; the Japanese "っ" and "ー", morae that a melody often
// gives no note of their own). Split marks those breaks "~" so that placing may join
// the syllables on one note when the melody has a note fewer than the text.
#pragma once

#include "Language.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

// Whether the break before syllables[k] (k > 0) of one word is one a singer may leave out.
bool mayElide(const Language& language, const std::vector<std::string>& syllables, std::size_t k);

} // namespace tw::lyrics
