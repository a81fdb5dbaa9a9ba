// A MIDI file made ready for the synthesizer: its song length and division as the program
// counts them, and its events re-encoded in the plain form the synthesizer's reader expects.
#pragma once

#include "midifile/ByteSource.h"
#include "model/SlotMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

struct PlayerSong {
    std::vector<std::uint8_t> synthBytes; // a format-1 file: header of length 6, one chunk per track
    int division = 0;                     // ticks per quarter note, 1..32767
    Slot songLength = 0;                  // ComputeSongLength of the file
    Tick lastTick = 0;                    // tick of the latest end-of-track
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

// Reads the song with the program's own track walk: chunks framed by their declared lengths,
// running status, a meta length that is one byte where the quantity would overrun the chunk.
// Channel events, tempo changes, system-exclusive messages and each track's end are kept;
// other meta events are dropped. Throws RuntimeFailure when the file is not a
// MIDI file the readers can walk, or lies beyond the synthesizer's limits.
PlayerSong PreparePlayerSong(ByteSource& file);
PlayerSong ReadPlayerSong(const std::string& path);

} // namespace tw
