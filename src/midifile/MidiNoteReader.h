// Reads the note grid of a format-1 MIDI file (or a karaoke file) into the song.
#pragma once

#include "ByteSource.h"
#include "model/Failure.h"
#include "model/Song.h"

#include <string>

namespace tw {

// True when all music tracks were read; false after a format fault, whose message has been
// shown through `messages`. A run-time failure (truncated file, note beyond songLength...)
// throws RuntimeFailure. songLength is the player's SongLength for the same file.
bool ReadMidiNotes(Song& song, const std::string& path, ByteSource& file, Slot songLength, MessageSink& messages);

} // namespace tw
