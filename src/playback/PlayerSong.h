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

// Limits of what the synthesizer can hold and count; a song beyond them cannot be played.
namespace playerlimits {
constexpr int kMaxTracks = 128;                      // the synthesizer's own track limit
constexpr std::size_t kMaxEvents = 2'000'000;        // about 100 MB inside the synthesizer
constexpr Tick kMaxTick = (Tick{1} << 31) - 1;       // it counts ticks in a signed 32-bit int
constexpr std::uint64_t kMaxFileBytes = 64u << 20;
} // namespace playerlimits

// Reads the song the way the program's readers walk it: chunks framed by their declared
// lengths, running status, a meta length that is one byte where the quantity would overrun
// the chunk. Channel events, tempo changes, system-exclusive messages and each track's end
// are kept; other meta events are dropped. Throws RuntimeFailure when the file is not a
// MIDI file the readers can walk, or lies beyond the synthesizer's limits.
PlayerSong PreparePlayerSong(ByteSource& file);
PlayerSong ReadPlayerSong(const std::string& path);

} // namespace tw
