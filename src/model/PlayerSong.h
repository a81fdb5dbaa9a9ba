// A song made ready for the synthesizer: its events re-encoded in the plain form the
// synthesizer's file reader expects, with the numbers the program counts it by.
#pragma once

#include "SlotMath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

struct PlayerSong {
    std::vector<std::uint8_t> synthBytes; // a format-1 file: header of length 6, one chunk per track
    int division = 0;                     // ticks per quarter note, 1..32767
    Slot songLength = 0;                  // the slot of the song's last event
    Tick lastTick = 0;                    // tick of the latest end-of-track
    // Why the synthesizer cannot play the song (too long, too many events...); empty when it can.
    std::string unplayable;
};

// What the synthesizer can take, each for its own reason; a song beyond them cannot be played
// (it can still be seen and edited).
namespace playerlimits {
// The synthesizer counts ticks in a signed 32-bit int.
constexpr Tick kMaxTick = (Tick{1} << 31) - 1;
// It keeps every event in a list node of about 48 bytes: 16 million events take about 800 MB.
constexpr std::size_t kMaxEvents = 16'000'000;
// It plays at most 128 tracks side by side; from the 128th on, a song's tracks are merged
// into the last one, event by event in time order (at one tick, in track order).
constexpr int kMaxSynthTracks = 128;
} // namespace playerlimits

} // namespace tw
