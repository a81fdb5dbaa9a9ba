// Reads the information, title and lyric lines of a karaoke file into the song.
#pragma once

#include "ByteSource.h"
#include "model/Failure.h"
#include "model/Song.h"

#include <string>

namespace tw {

// True when the words track was read to its end; false after a format fault shown through
// `messages`. Run-time failures throw RuntimeFailure. Sets song.TargetPath to path first.
// Needs song.Division and song.Lyrics() from the note read of the same file.
bool ReadKarText(Song& song, const std::string& path, ByteSource& file, MessageSink& messages);

} // namespace tw
