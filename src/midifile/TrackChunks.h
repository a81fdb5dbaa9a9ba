// The walk over every track chunk of a file, shared by the readers that look at all of
// them (the song length, the song's timing). Internal to the readers.
#pragma once

#include "ByteCursor.h"
#include "EventWalk.h"
#include "HeaderFields.h"

#include <algorithm>
#include <string>

namespace tw::walk {

struct ChunksWalked {
    int division;
    Tick lastTick; // of the last event of any chunk
};

// Walks the events of every track chunk the header counts, each with walkChunk (so with the
// meta-event lengths that fit it) and the given hooks, told beginChunk() first when they
// have it. Any format: a format-0 file has a length and a timing for the player,
// though the note reader refuses it. A file that is not a MIDI file the readers could walk
// throws RuntimeFailure.
template <typename Hooks> ChunksWalked walkEveryChunk(ByteCursor& c, Hooks& hooks)
{
    if (!c.tagAt(0, "MThd"))
        throw RuntimeFailure("the file does not begin with a MIDI header");
    const std::uint64_t headerLength = c.bigEndian32(4);
    header::field16(c, 8, "format");
    const int trackCount = header::field16(c, 10, "track count");
    const int division = header::field16(c, 12, "division");

    std::uint64_t chunk = 8 + headerLength;
    std::uint8_t status = 0;
    Tick last = 0; // ticks only grow within a track, so its end-of-track is its last event
    for (int t = 0; t < trackCount; ++t) {
        if (!c.tagAt(chunk, "MTrk"))
            throw RuntimeFailure("track chunk " + std::to_string(t) + " is missing");
        const std::uint64_t end = chunk + 8 + c.bigEndian32(chunk + 4);
        c.limitTo(end, "track chunk " + std::to_string(t) + " has no end-of-track event within its chunk");
        if constexpr (requires { hooks.beginChunk(); })
            hooks.beginChunk();
        last = std::max(last, walkChunk(c, chunk + 8, end, status, hooks).endTick);
        c.limitToFile();
        chunk = end;
        // The note reader never walks the first chunk, so its music tracks start with no
        // running status; keep the same reading of them here.
        if (t == 0)
            status = 0;
    }
    return {division, last};
}

} // namespace tw::walk
