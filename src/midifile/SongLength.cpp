// The song length in slots, from one pass over the chunks.
#include "SongLength.h"

#include "model/Failure.h"

#include <array>
#include <string>

namespace tw {

std::string passStopReason(const PassResult& pass)
{
    switch (pass.end) {
    case PassResult::End::MissingChunk:
        return "track chunk " + std::to_string(pass.stoppedAt) + " is missing";
    case PassResult::End::CutShort:
        return "the file ends in the middle of its data: it is cut short at byte " + std::to_string(pass.cutAt) +
            " of " + std::to_string(pass.cutChunkEnd);
    case PassResult::End::Complete:
        break;
    }
    // A complete pass has no reason to give, so its text is empty.
    return {};
}

Slot songLengthWith(ByteSource& file, ChunkReader& reader)
{
    ByteCursor c(file);
    const std::optional<FileHeader> header = readFileHeader(c);
    if (!header)
        throw RuntimeFailure("the file does not begin with a MIDI header");
    std::array<ChunkReader*, 1> readers{&reader};
    const PassResult pass = decodeChunks(c, *header, readers);
    // By now the reader has been handed the chunks before the stop, and the complete events of one
    // cut short, so a caller that catches this may be left with partial results in it.
    if (pass.end != PassResult::End::Complete)
        throw RuntimeFailure(passStopReason(pass));
    return slotOfTick(pass.lastTick, header->division);
}

Slot ComputeSongLength(ByteSource& file)
{
    // The length comes from the lastTick that decodeChunks keeps itself, so this reader has
    // nothing to collect; answering false spares the pass a list of channel messages that nobody
    // would read.
    struct Nothing final : ChunkReader {
        bool listsChannelMessages() const override { return false; }
        void chunk(const DecodedChunk&, ByteCursor&) override {}
    } nothing;
    return songLengthWith(file, nothing);
}

} // namespace tw
