// The song's time signatures (meta event 0x58) and tempo changes (0x51), from every track.
#pragma once

#include "ByteSource.h"
#include "model/Song.h"

namespace tw {

// Reads them into song.Meter and song.Tempo, replacing what was there, and returns the song
// length as ComputeSongLength gives it: one walk over the chunks finds both. A file that is
// not a MIDI file the readers could walk throws RuntimeFailure and leaves both empty.
Slot ReadSongTiming(Song& song, ByteSource& file);

} // namespace tw
