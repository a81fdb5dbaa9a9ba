// Lyrics tapped in time with the music: tap times turned into ticks (through the tempo map,
// then to the melody note meant), the syllables placed on them, and the taps file the tool reads.
#pragma once

#include "Placement.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

// Rehearsal speeds, in percent of the song's own tempo.
constexpr int kMinSpeed = 50;
constexpr int kMaxSpeed = 150;
constexpr int kSpeedStep = 5;
constexpr int kNormalSpeed = 100;

// The song time that passes in `wallSeconds` of real time while the song plays at a speed.
inline double songSecondsAtSpeed(double wallSeconds, int speedPercent) { return wallSeconds * speedPercent / 100.0; }

// Where one tap lands: the tick of its song time, moved to the onset of the melody note it
// meant (nearestOnsetTick).
struct TapTick {
    Tick tick;
    bool snapped; // on a note onset (moved or not); otherwise left on its own tick
    bool operator==(const TapTick&) const = default;
};
TapTick tickOfTap(const Song& song, double songSeconds);

struct TapReport {
    PlacementReport placement;
    std::size_t snapped = 0;      // placed taps on the note onset they meant
    std::size_t ownSlot = 0;      // the other placed taps: no note near, or moved past the tap before
    std::size_t tapsLeftOver = 0; // taps with no syllable (or past the song's end)
};

struct TapPlan {
    PlacementPlan placement;
    TapReport report;
};

// Syllables[firstSyllable + i] on the tick of tap i (song seconds from the song's start). With a
// melody each tap goes on the melody note it meant: of the notes after the previous tap's,
// the nearest within two and a half slots, never one before; the first four taps measure how
// late the tapper is (their median, at most a quarter of a second either way) and the rest
// allow for it. A tap with no melody note within reach keeps its own tick. Without a melody a
// tap snaps as tickOfTap has it. The ticks keep rising as planOnTicks has them.
TapPlan planTaps(const Song& song, const std::vector<Syllable>& syllables, std::size_t firstSyllable,
    const std::vector<double>& songSeconds, Slot songLength, const SongTextEncoder& encoder = {});

// "Tapped 12 syllables on slots 8-96; 3 taps snapped to a note, 9 on their own slot", then
// syllables and taps left over when there are.
std::string tapReportText(const TapReport& report);

// A taps file: one time in seconds per line; blank lines and lines starting with "#" are
// skipped. Nothing, and `error` naming the line, for a line that is no time of zero or more.
std::optional<std::vector<double>> parseTapTimes(std::string_view text, std::string& error);

} // namespace tw::lyrics
