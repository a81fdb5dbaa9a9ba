// Format-0 files (one track holding every channel) split into a format-1 image that the
// readers, the writer and the player read like any file of the program's own format.
#pragma once

#include "ByteCursor.h"
#include "ByteSource.h"
#include "ChunkDecoder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tw {

// A format-0 file is split only up to this size: its image is held in memory, and takes up
// to about three times the file (every event gets its status byte and delta time back).
constexpr std::uint64_t kMaxFormat0Bytes = 16 * 1024 * 1024;

// The format-1 image of a format-0 file: the header (format 1, the file's division), a
// conductor track with every event that belongs to no channel (meta and system-exclusive
// events: tempo, time and key signatures, markers, texts, lyrics...), then one track per
// channel that has events, in channel order, each named after the channel's first program
// ("Drums" on channel 10) and holding that channel's events in their order and at their
// ticks. Every track ends at the tick of the file's end-of-track event. A file that cannot
// be walked, or is larger than kMaxFormat0Bytes, throws RuntimeFailure.
std::vector<std::uint8_t> SplitFormat0(ByteSource& file);

// The same image made from the file's decoded chunk.
std::vector<std::uint8_t> splitImage(const DecodedChunk& chunk, ByteCursor& c, int division);

// Where each event of a format-0 chunk that goes to the conductor track lies in the split
// image, from the first byte of its delta time to just past it; {0, 0} for channel events.
// The load finds the texts that saving leaves out by it, without making the image.
struct ImageSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};
std::vector<ImageSpan> splitConductorSpans(const DecodedChunk& chunk);

// The bytes the readers and the writer take for a file: the file itself, or the split image
// of a format-0 file.
class SongImage {
public:
    // Reads the header; splits a format-0 file (RuntimeFailure when it cannot be split).
    explicit SongImage(ByteSource& file);
    SongImage(const SongImage&) = delete;
    SongImage& operator=(const SongImage&) = delete;

    ByteSource& bytes() { return m_split ? static_cast<ByteSource&>(*m_split) : m_file; }
    bool isSplit() const { return m_split.has_value(); }
    // The split image; empty unless isSplit().
    std::span<const std::uint8_t> splitBytes() const { return m_splitBytes; }

private:
    ByteSource& m_file;
    std::vector<std::uint8_t> m_splitBytes;
    std::optional<MemorySource> m_split;
};

// True when the file begins with a MIDI header of format 0 that counts one track. A header
// of format 0 with another count is no file the split can trust: the note reader refuses
// it, as it refuses format 2.
bool isFormat0(ByteSource& file);

} // namespace tw
