// Karaoke files of other layouts: the check that a karaoke file's second and third chunks
// are its information and words tracks, and the reading of one whose are not, so that none
// of its music tracks is hidden and its lyrics are found where they are.
#pragma once

#include "ByteSource.h"
#include "model/Failure.h"
#include "model/Song.h"

#include <string>

namespace tw {

enum class FileLayout {
    Standard,  // read as the layout says (and every MIDI file)
    Converted, // every chunk after the first is music; its texts were found where they are
    Split,     // a format-0 file, read as its split image (Format0Split.h); texts found as converted
};

// Standard when neither the second nor the third chunk holds a note-on with a velocity above
// 0, and the second holds a text event with "@K" or is named "Soft Karaoke", or the third is
// named "Words" or holds a text event with "@L". A file whose second and third chunks cannot
// be walked is also left to the readers of the standard layout, whose messages say what is
// wrong with it.
FileLayout FindKarLayout(ByteSource& file);

// Load KAR File's check before the note read: the layout, with SourceIsKar set to match
// (False for a converted layout, whose every chunk after the first is read as music).
FileLayout chooseKarLayout(Song& song, ByteSource& file);

// The texts of a karaoke file of a converted layout, after the note read of the same file
// (which gives Division and the lyric array). Sets TargetPath to path first.
// - Lyrics: from the first track named "Words" that holds lyrics, else the track with the
//   most lyric events (FF 05), else the one with the most text events (FF 01); its text and
//   lyric events that are not tag lines go to the slots of their times, a later one
//   replacing an earlier one. Line ends of the recommended practice (a lyric that is or
//   ends with CR or LF) become the "/" and "\\" marks of the lyric after it.
// - "@I" and "@T" lines of any track, in file order, fill the information and title texts as
//   in the standard layout: the signature line hidden, a third "@I" and a fourth "@T" line
//   dropped, the text without its first two characters.
// - DroppedEvents: what saving leaves out so that the words appear once in the saved file:
//   the lyrics taken, every tag line ("@K", "@V", "@I", "@L", "@T", "@W") of any track, the
//   text or lyric events of other tracks that repeat the lyric of their slot (a leading "\"
//   or "/" aside), and a "Soft Karaoke" or "Words" track name of a track without notes.
// Run-time failures throw RuntimeFailure.
void ReadConvertedKarText(Song& song, const std::string& path, ByteSource& file);

// Load MID File's look for lyrics already in the file: as ReadConvertedKarText (TargetPath
// aside), except that text events (FF 01) count as lyrics only in a chunk where some start a
// paragraph or a line ("\\" or "/"), since a MIDI file's texts are more often remarks. False,
// and the song as it was, when no chunk holds lyrics.
bool FindMidiLyrics(Song& song, ByteSource& file);

// Load KAR File's text read for the layout found: ReadKarText for the standard layout, whose
// result it returns, or ReadConvertedKarText (true).
bool readKarTextOfLayout(Song& song, const std::string& path, ByteSource& file, FileLayout layout,
    MessageSink& messages);

} // namespace tw
