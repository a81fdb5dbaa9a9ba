// The song length in slots, computed from the file with the note reader's walk.
#include "SongLength.h"

#include "ByteCursor.h"
#include "TrackChunks.h"

namespace tw {

Slot ComputeSongLength(ByteSource& file)
{
    ByteCursor c(file);
    walk::IgnoreNotes ignore;
    const walk::ChunksWalked walked = walk::walkEveryChunk(c, ignore);
    return slotOfTick(walked.lastTick, walked.division);
}

} // namespace tw
