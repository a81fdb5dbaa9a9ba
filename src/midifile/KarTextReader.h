// Reads the information, title and lyric lines of a karaoke file into the song.
#pragma once

#include "ByteSource.h"
#include "EventWalk.h"
#include "model/Failure.h"
#include "model/Song.h"

#include <cstdint>
#include <span>
#include <string>

namespace tw {

// How the pass read a chunk's meta lengths, so that the text reader need not find out again.
struct ChunkReading {
    std::uint64_t tagAt = 0;
    walk::MetaLengths lengths = walk::MetaLengths::Variable;
};

// True when the words track was read to its end; false after a format fault shown through
// `messages`. Run-time failures throw RuntimeFailure. Sets song.TargetPath to path first.
// Needs song.Division and song.Lyrics() from the note read of the same file.
// The information and words tracks are walked by this reader's own byte rules (one byte after
// any status 0xF0..0xFE in the information track, no running status), the one exception to the
// load's single pass; their meta lengths are read as the pass found them (`known`, chunks 1
// and 2 of the file), or, for a chunk the pass did not decode, as decodeChunk finds them.
bool ReadKarText(Song& song, const std::string& path, ByteSource& file, MessageSink& messages,
    std::span<const ChunkReading> known = {});

} // namespace tw
