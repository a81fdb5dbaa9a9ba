// The load commands' steps on the song, without a window or a player: shared by the
// window's Load commands, the command-line tool, the tests, the benchmarks and the fuzzers.
#pragma once

#include "ByteSource.h"
#include "KarLayout.h"
#include "model/Failure.h"
#include "model/Song.h"

#include <cstdint>
#include <string>

namespace tw {

struct LoadResult {
    bool ok = false;           // the song was read: the load command shows its first page
    bool playerOpened = false; // the file's song length could be found (the player could open it)
    bool notesRead = false;    // ReadMidiNotes returned true
    bool textRead = false;     // ReadKarText returned true (karaoke loads only)
    Slot songLength = 0;       // the player's SongLength; 0 when it could not open the file
    // Converted when a karaoke load found another layout than the one its readers expect,
    // Split for a format-0 file (the window says either in its status bar); Standard for
    // every other load.
    FileLayout layout = FileLayout::Standard;
    // A MIDI load found lyrics already in the file (FindMidiLyrics).
    bool lyricsFound = false;
    // The file ends inside a track chunk: at this byte, of the `cutChunkEnd` its last chunk
    // declares. 0 when it does not.
    std::uint64_t cutShortAt = 0;
    std::uint64_t cutChunkEnd = 0;
    // Why the load failed when no reader's message says it: the run-time failure's reason,
    // which the program does not show (tools may). Empty after a format fault or success.
    std::string failure;
};

// The load commands' first steps: empties the information texts, TargetPath, the events a
// save leaves out, the track descriptions and the song's timing, takes NoteTranspose back to
// 0, sets SourceIsKar, sets the default text encoding, and shows every track.
void resetForLoad(Song& song, bool asKar);

struct LoadOptions {
    // Also makes the song's events for the synthesizer (Song::PlayerEvents), in the same pass.
    bool playerEvents = false;
};

// Loads path as a karaoke file (asKar) or a MIDI file, as Load KAR File and Load MID File
// do, in one pass over the file's chunks (decodeChunks) that every reader shares: empties the
// information texts and TargetPath, sets SourceIsKar, shows every track, and from the pass
// takes SongLength (the slot of the last event of any chunk), the song's timing, the notes
// of the music tracks (each knowing its chunk, or its channel for a format-0 file, which is
// read as its split image would be, with the layout Split), the layout of a karaoke file
// (karLayoutOf, SourceIsKar set to match) and the texts: for a karaoke file of the standard
// layout by ReadKarText, whose own walk of the information and words tracks is the one
// exception to the single pass; of another layout where they are (takeTextsWhereTheyAre);
// for a MIDI file the lyrics it may already hold. Lyrics is re-created to the song length
// with Current 0, the tracks are described and the melody guessed (surveyTracks), and the
// text encoding chosen (DetectSongEncoding). Every message goes to `messages` in the order
// the program shows them: a format fault ("Missing MIDI ..." naming the chunk, "This is not
// a Type 1 MIDI file..."), then, for any failed load, "An error has occured while loading " +
// path + ".". A file that ends inside a track chunk after its first opens with what came
// before the cut (cutShortAt set, Song::CutShort saying what saving copies).
LoadResult loadSong(Song& song, const std::string& path, ByteSource& file, bool asKar, MessageSink& messages,
    LoadOptions options = {});

// The same, reading the file at path from disk. A file that cannot be opened fails the
// load with the second message alone.
LoadResult loadSong(Song& song, const std::string& path, bool asKar, MessageSink& messages, LoadOptions options = {});

// True when a name is loaded as karaoke by default: it ends in ".kar" in any letter case.
bool hasKaraokeExtension(const std::string& path);

} // namespace tw
