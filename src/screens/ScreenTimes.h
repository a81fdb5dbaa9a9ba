// When the exported karaoke screens show, in the song's own seconds: the title during the
// intro, each screen where the player turns to it, and the count-in before a screen whose
// words come after a long break.
#pragma once

#include "lyrics/KaraokeScreens.h"
#include "model/Song.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::screens {

// A break at least this long before a screen's first syllable gets a count-in.
constexpr double kCountInBreakSeconds = 4.0;
constexpr int kCountInBeats = 4;

// A screen of the non-empty information lines, one a line; empty when all are.
lyrics::KaraokeScreen titleScreen(const std::vector<std::string>& lines);

// The moment screen i appears: the first a few seconds before its words (after the intro's
// first half at the earliest), the others where the player turns to them.
double screenSeconds(const Song& song, const std::vector<lyrics::KaraokeScreen>& screens, std::size_t i);

// The count-in before screen i's first syllable: from `start` one beat goes by at a time to
// the syllable at `end`. Nothing unless a break of kCountInBreakSeconds or more (from the
// song's start, or the last syllable before) comes before it.
struct CountIn {
    double start = 0;
    double end = 0;
    // The dots still to go at `seconds`: kCountInBeats at the start, 0 from `end` on.
    int dotsAt(double seconds) const;
};
std::optional<CountIn> countIn(const Song& song, const std::vector<lyrics::KaraokeScreen>& screens, std::size_t i);

} // namespace tw::screens
