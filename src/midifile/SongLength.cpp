// The song length in slots, computed from the file with the note reader's walk.
#include "SongLength.h"

#include "ByteCursor.h"
#include "TrackChunks.h"

namespace tw {

namespace {

struct IgnoreNotes {
    void add(Tick, std::uint8_t, std::uint8_t) {}
    void close(Tick, std::uint8_t, std::uint8_t) {}
};

} // namespace

Slot ComputeSongLength(ByteSource& file)
{
    ByteCursor c(file);
    IgnoreNotes ignore;
    const walk::ChunksWalked walked = walk::walkEveryChunk(c, ignore);
    return slotOfTick(walked.lastTick, walked.division);
}

} // namespace tw
