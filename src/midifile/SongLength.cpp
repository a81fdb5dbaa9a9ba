// The song length in slots, computed from the file with the note reader's walk.
#include "SongLength.h"

#include "ByteCursor.h"
#include "EventWalk.h"
#include "HeaderFields.h"

#include <algorithm>

namespace tw {

Slot ComputeSongLength(ByteSource& file)
{
    ByteCursor c(file);
    if (!c.tagAt(0, "MThd"))
        throw RuntimeFailure("the file does not begin with a MIDI header");
    const std::uint64_t headerLength = c.bigEndian32(4);
    // Any format: a format-0 file still has a length for the player, though the note
    // reader refuses it.
    header::field16(c, 8, "format");
    const int trackCount = header::field16(c, 10, "track count");
    const int division = header::field16(c, 12, "division");

    std::uint64_t chunk = 8 + headerLength;
    std::uint8_t status = 0;
    walk::IgnoreNotes ignore;
    Tick last = 0; // ticks only grow within a track, so its end-of-track is its last event
    for (int t = 0; t < trackCount; ++t) {
        if (!c.tagAt(chunk, "MTrk"))
            throw RuntimeFailure("track chunk " + std::to_string(t) + " is missing");
        const std::uint64_t end = chunk + 8 + c.bigEndian32(chunk + 4);
        c.limitTo(end, "track chunk " + std::to_string(t) + " has no end-of-track event within its chunk");
        last = std::max(last, walk::walkChunk(c, chunk + 8, end, status, ignore).endTick);
        c.limitToFile();
        chunk = end;
        // The note reader never walks the first chunk, so its music tracks start with no
        // running status; keep the same reading of them here.
        if (t == 0)
            status = 0;
    }
    return slotOfTick(last, division);
}

} // namespace tw
