// Writes the song as a karaoke file: the loaded file's tracks copied byte for byte (but for
// the keys of transposed notes), with a new information track and a new "Words" track after
// the first track.
#pragma once

#include "model/Failure.h"
#include "model/Song.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tw {

// The bytes of the karaoke file made from `input` (the loaded file's bytes; for a format-0
// file, the tracks of its split image are what is copied, after the first). A chunk that
// is not "MTrk" where the copy expects one shows the program's message through `messages`
// and throws RuntimeFailure; so does a lyric longer than 255 bytes.
std::vector<std::uint8_t> BuildKar(const Song& song, std::span<const std::uint8_t> input, Slot songLength,
    MessageSink& messages);

// Saves the file BuildKar would make from song.SourcePath to target, all or nothing: the
// chunks are checked before anything is written, the new file is written beside target
// (the copied tracks straight from the loaded file), flushed, and renamed over target. On
// any failure target is as it was and RuntimeFailure("cannot save TARGET: reason") says
// what went wrong.
void WriteKar(const Song& song, const std::string& target, Slot songLength, MessageSink& messages);

// Note keys: a song whose notes were transposed (Song::NoteTranspose) is written with the key
// of every note-on, note-off and key pressure of the copied tracks moved by as much, the
// drums' aside; nothing else of them changes.
//
// After a save to target: the song goes on copying its tracks from the loaded bytes, kept
// aside by keepSourceBeforeSaving (KeptSource.h) when target was its own file: `kept`
// becomes its SourcePath, and it still describes those bytes. Without them (nothing could be
// kept), it copies from target itself, whose notes are then the song's: NoteTranspose goes
// back to 0. A save elsewhere changes nothing.
void songSavedTo(Song& song, const std::string& target, const std::string& kept = {});

} // namespace tw
