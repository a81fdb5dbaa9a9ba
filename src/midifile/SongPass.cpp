// The pass over the track chunks.
#include "SongPass.h"

#include "HeaderFields.h"

#include <algorithm>

namespace tw {

namespace {

// Hands each block of channel messages to every reader.
class Fanout final : public ChannelStream {
public:
    explicit Fanout(std::span<ChunkReader* const> readers) : m_readers(readers) {}
    void begin(const DecodedChunk& chunk) override
    {
        for (ChunkReader* reader : m_readers)
            reader->begin(chunk);
    }
    void messages(std::span<const ChannelMessage> block) override
    {
        for (ChunkReader* reader : m_readers)
            reader->messages(block);
    }

private:
    // A view of the caller's array, not a copy: the array and its readers must outlive the pass.
    std::span<ChunkReader* const> m_readers;
};

} // namespace

std::optional<FileHeader> readFileHeader(ByteCursor& c)
{
    // A wrong tag gives nothing rather than a throw, so the caller chooses how to report it.
    if (!c.tagAt(0, "MThd"))
        return std::nullopt;
    FileHeader h;
    h.length = c.bigEndian32(4);
    h.format = header::field16(c, 8, "format");
    h.trackCount = header::field16(c, 10, "track count");
    h.division = header::field16(c, 12, "division");
    return h;
}

PassResult decodeChunks(ByteCursor& c, const FileHeader& header, std::span<ChunkReader* const> readers,
    int firstDecoded, int endBefore)
{
    PassResult result;
    DecodedChunk decoded;
    Fanout fanout(readers);
    DecodeOptions options;
    // A lone reader takes the stream directly, without the extra hop through the fan-out; no
    // readers means no stream.
    options.stream = readers.empty() ? nullptr : readers.size() == 1 ? static_cast<ChannelStream*>(readers[0]) : &fanout;
    options.listChannelMessages =
        std::any_of(readers.begin(), readers.end(), [](const ChunkReader* r) { return r->listsChannelMessages(); });
    std::uint64_t at = header.firstChunk();
    std::uint8_t status = 0;
    for (int t = 0; t < std::min(header.trackCount, endBefore); ++t) {
        // Chunks 0 and 1 start with no running status; from chunk 2 on, the value left by the
        // chunk before stays in force.
        if (t <= 1)
            status = 0;
        if (t < firstDecoded) {
            // The step is taken in 64 bits, so a large declared length cannot wrap: a chunk at 14
            // of length 100 puts the next at 122.
            at += 8 + std::uint64_t{c.bigEndian32(at + 4)};
            continue;
        }
        if (!c.tagAt(at, "MTrk")) {
            result.end = PassResult::End::MissingChunk;
            result.stoppedAt = t;
            return result;
        }
        // With the tag at 100 in a file of 106 bytes, 6 bytes remain: cutAt is 106 and cutChunkEnd
        // 108, the end of the chunk's header. No reader hears of this chunk.
        if (c.fileSize() - at < 8) { // its tag, and a length cut short
            result.end = PassResult::End::CutShort;
            result.stoppedAt = t;
            result.cutAt = c.fileSize();
            result.cutChunkEnd = at + 8;
            return result;
        }
        decodeChunk(c, at, t, status, decoded, options);
        result.lastTick = std::max(result.lastTick, decoded.endTick);
        for (ChunkReader* reader : readers)
            reader->chunk(decoded, c);
        // Tested only after the readers and lastTick have had the chunk, so the complete events
        // before the cut still count.
        if (decoded.cutShortAt) {
            result.end = PassResult::End::CutShort;
            result.stoppedAt = t;
            result.cutAt = *decoded.cutShortAt;
            result.cutChunkEnd = decoded.declaredEnd;
            result.cutEventsEnd = decoded.eventsEnd;
            return result;
        }
        at = decoded.declaredEnd;
    }
    return result;
}

} // namespace tw
