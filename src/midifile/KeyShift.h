// The key bytes that saving moves in the copied tracks of a song whose notes were
// transposed: every other byte is copied as it is, so each chunk keeps its length.
#pragma once

#include "ByteSource.h"
#include "ChunkDecoder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tw {

// The key of a note-on, note-off or polyphonic key pressure on any channel but the drums',
// moved by `semitones`; nothing for every other event, and nothing for a key that would
// leave 0..127 (a note the song never sounded, such as a note-off without a note-on), which
// stays as it is.
std::optional<std::uint8_t> movedKey(const DecodedEvent& e, int semitones);

// Where the keys to move lie in a file, or in a format-0 file's split image.
class KeyShift {
public:
    KeyShift() = default;
    // Every key of the file's track chunks that movedKey moves, found by the one decoding of
    // the chunks that the load uses (decodeChunks). A chunk it refuses throws RuntimeFailure.
    KeyShift(ByteSource& file, int semitones);

    // Whether a key to move lies in the `length` bytes from `offset`.
    bool touches(std::uint64_t offset, std::uint64_t length) const;
    // Moves the keys within `bytes`, which are the file's own from `offset` on.
    void apply(std::span<std::uint8_t> bytes, std::uint64_t offset) const;

private:
    int m_semitones = 0;
    std::vector<std::uint64_t> m_offsets; // ascending
};

} // namespace tw
