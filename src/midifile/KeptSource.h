// The loaded file's bytes, kept aside when the song is saved over the file it was loaded from:
// the song still describes that file as it was loaded (its chunks, the events its layout
// leaves out, its notes before any transposing), so every later save copies the music from
// the kept bytes, never from the karaoke file the first save wrote there.
#pragma once

#include "model/Song.h"

#include <string>

namespace tw {

// Before a save to target: when target is the song's SourcePath (by whatever name), keeps its
// bytes in the temporary folder, as a hard link where the file system allows, else a copy,
// and returns the kept file's path. Empty when target is another file, or when nothing could
// be kept (the save then goes on as before, and songSavedTo falls back).
std::string keepSourceBeforeSaving(const Song& song, const std::string& target);

// Removes a kept file that no song reads any more; harmless when it is gone already.
void forgetKeptSource(const std::string& kept);

} // namespace tw
