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
    std::vector<std::uint8_t> synthBytes; // a format-1 file: header of length 6, one chunk per track,
                                          // each event playerlimits::kLeadTicks late
    int division = 0;                     // ticks per quarter note, 1..32767
    Slot songLength = 0;                  // the slot of the song's last event
    Tick lastTick = 0;                    // tick of the latest end-of-track
    int chunks = 0;                       // the file's chunks, as its header counts them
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
// Every note-on is preceded by a marker naming the chunk it came from, so that the player can
// silence a track: controller kChunkLow carries the chunk's low 7 bits, preceded by
// kChunkHigh with the next 7 when they are not 0. The player takes the markers out; the file's
// own events on these two (undefined) controllers are dropped. Chunks from kMarkedChunks - 1
// on share the last number.
// The synthesizer's file player replays the events at the tick it seeks to only when it has
// gone past them: seeking back to where its tracks stand plays nothing there. So every event
// lies kLeadTicks later in the synthesizer's song than in the program's, and a play seeks to
// the tick before its start, whose events it has always gone past or not reached.
constexpr Tick kLeadTicks = 1;
constexpr std::uint8_t kChunkHigh = 0x66;
constexpr std::uint8_t kChunkLow = 0x67;
constexpr int kMarkedChunks = 1 << 14;
} // namespace playerlimits

} // namespace tw
