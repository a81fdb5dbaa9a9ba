// The load commands' steps on the song, without a window or a player: shared by the
// window's Load commands, the command-line tool, the tests, the benchmarks and the fuzzers.
#pragma once

#include "ByteSource.h"
#include "KarLayout.h"
#include "model/Failure.h"
#include "model/Song.h"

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
    // Why the load failed when no reader's message says it: the run-time failure's reason,
    // which the program does not show (tools may). Empty after a format fault or success.
    std::string failure;
};

// The load commands' first steps: empties the information texts, TargetPath, the events a
// save leaves out, the track descriptions and the song's timing, sets SourceIsKar, sets the
// default text encoding, and shows every track.
void resetForLoad(Song& song, bool asKar);

// Loads path as a karaoke file (asKar) or a MIDI file, as Load KAR File and Load MID File
// do: empties the information texts and TargetPath, sets SourceIsKar, shows every track,
// finds SongLength and the song's timing in one walk (ReadSongTiming), re-creates Lyrics
// to it with Current 0, checks a karaoke file's layout (chooseKarLayout), reads the notes
// and, for a karaoke file whose notes were read, its text as its layout asks
// (readKarTextOfLayout), or for a MIDI file the
// lyrics it may already hold (FindMidiLyrics). A format-0 file is read through its split
// image (SongImage) with the layout Split, its texts found as in a converted layout. Once the
// notes are read it describes the tracks and guesses the melody (surveyTracks). Every message
// goes to `messages` in the order the program shows them: a reader's format fault, then, for
// any failed load, "An error has occured while loading " + path + ".". A load that succeeds
// chooses the song's text encoding (DetectSongEncoding).
//
// A file whose song length cannot be found (the player cannot open it) still goes through
// the note reader with a length of 0, so that a format fault is named; the load fails.
LoadResult loadSong(Song& song, const std::string& path, ByteSource& file, bool asKar, MessageSink& messages);

// The same, reading the file at path from disk. A file that cannot be opened fails the
// load with the second message alone.
LoadResult loadSong(Song& song, const std::string& path, bool asKar, MessageSink& messages);

// True when a name is loaded as karaoke by default: it ends in ".kar" in any letter case.
bool hasKaraokeExtension(const std::string& path);

} // namespace tw
