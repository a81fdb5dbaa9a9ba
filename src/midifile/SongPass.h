// The one pass over a MIDI file's track chunks: each chunk is decoded once (decodeChunk) and
// handed to every reader that needs it (notes, timing, texts, the player's events...).
#pragma once

#include "ByteCursor.h"
#include "ChunkDecoder.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace tw {

struct FileHeader {
    std::uint64_t length = 0; // of the header's data: the first chunk starts at 8 + length
    int format = 0;
    int trackCount = 0;       // track chunks the header counts
    int division = 0;

    std::uint64_t firstChunk() const { return 8 + length; }
};

// The header of a file that begins with "MThd"; nothing for one that does not. A header cut
// short, or a field with its top bit set (a division in SMPTE frames, say), throws
// RuntimeFailure.
std::optional<FileHeader> readFileHeader(ByteCursor& c);

// A reader of the decoded chunks, told of each in file order. One that reads the channel
// messages as they are decoded (ChannelStream) says it needs no list of them; the pass
// lists them only for the readers that do.
class ChunkReader : public ChannelStream {
public:
    ~ChunkReader() override = default;
    // Whether chunk() reads the channel messages from DecodedChunk::events.
    virtual bool listsChannelMessages() const { return true; }
    void begin(const DecodedChunk&) override {}
    void messages(std::span<const ChannelMessage>) override {}
    virtual void chunk(const DecodedChunk& chunk, ByteCursor& c) = 0;
};

struct PassResult {
    enum class End {
        Complete,     // every chunk the header counts was decoded
        MissingChunk, // chunk `stoppedAt` does not begin with "MTrk"
        CutShort,     // the file ends inside chunk `stoppedAt`, at byte `cutAt`
    };
    End end = End::Complete;
    int stoppedAt = -1;
    std::uint64_t cutAt = 0;      // the file's size, when cut short
    std::uint64_t cutChunkEnd = 0; // where the chunk cut short says it ends
    std::uint64_t cutEventsEnd = 0; // just past its last complete event; 0 when its header was cut
    Tick lastTick = 0;            // of the last event of any chunk decoded
};

// Decodes the chunks the header counts, in order, and hands each to every reader; a chunk cut
// short is handed on too (with its complete events) and ends the pass. Chunks before
// `firstDecoded` are stepped over by their declared length, their "MTrk" unchecked; the pass
// ends before chunk `endBefore`.
// The rules every reader shares:
// - a chunk ends, and the next begins, at the end its length declares; its end-of-track
//   event must lie within it;
// - the running status is none at the first chunk and at the second (where a MIDI file's
//   music begins), and is carried from each chunk into the next after that.
// A chunk's fault (decodeChunk) throws RuntimeFailure.
PassResult decodeChunks(ByteCursor& c, const FileHeader& header, std::span<ChunkReader* const> readers,
    int firstDecoded = 0, int endBefore = std::numeric_limits<int>::max());

} // namespace tw
