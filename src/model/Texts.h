// The program's own texts that the core shows, written exactly as the user sees them.
// (The window's captions and menu texts live with the window.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw::texts {

constexpr std::string_view kProgramTitle = "Tunewright Creator";     // message box titles
constexpr std::string_view kShortTitle = "Tunewright";               // karaoke header fault's title
constexpr std::string_view kWindowCaption = "Tunewright Creator 1.1";
constexpr std::string_view kSignatureLine = "@ILyrics entered with Tunewright Creator 1.1";
constexpr std::string_view kSignatureMark = "Lyrics entered with Tunewright Creator";

// Path in capitals, as the readers name files in their messages.
std::string upperPath(std::string_view path);

inline std::string missingHeader(std::string_view path, std::string_view kind)
{
    return "Missing MIDI Header Track in " + upperPath(path) + ".  It is not a valid " + std::string(kind) + " file.";
}
inline std::string missingTrack(std::string_view path, int track, std::string_view kind)
{
    return "Missing MIDI Track " + std::to_string(track) + " in " + upperPath(path) + ".  It is not a valid " +
        std::string(kind) + " file.";
}
constexpr std::string_view kMidiKind = "MIDI";
constexpr std::string_view kKaraokeKind = "Karaoke";
constexpr std::string_view kNotType1 =
    "This is not a Type 1 MIDI file.  Please convert the file into a Type 1 MIDI file.";

inline std::string loadFailed(std::string_view name)
{
    return "An error has occured while loading " + std::string(name) + ".";
}

// The status bar after Load KAR File of a file whose layout was converted.
constexpr std::string_view kLayoutConverted =
    "The karaoke file's layout was converted: all its music tracks and lyrics are kept.";

// The status bar's note of the melody: "Melody: track 3, Lead Vocal", "Melody: track 3" for a
// track without a name, "Melody: none"; with why it was guessed, "Melody: track 6, Vocal
// (named for singing)". The name is in the song's bytes, like every song text.
inline std::string melodyStatus(int track, std::string_view name, std::string_view why = {})
{
    if (track <= 0)
        return "Melody: none";
    return "Melody: track " + std::to_string(track) + (name.empty() ? "" : ", " + std::string(name)) +
        (why.empty() ? "" : " (" + std::string(why) + ")");
}

// The Tracks dialog's line on a guessed melody, worded as the status bar's note: "Guessed:
// track 6, Vocal (named for singing)"; empty when the melody was not guessed.
inline std::string melodyGuessed(int track, std::string_view name, std::string_view why)
{
    if (track <= 0 || why.empty())
        return {};
    return "Guessed:" + melodyStatus(track, name, why).substr(std::string_view("Melody:").size());
}

// The status bar after a load of a format-0 file.
constexpr std::string_view kFormat0Split =
    "The MIDI file was of format 0: each of its channels was given a track of its own.";
// The status bar after Load MID File of a file that already held lyrics.
constexpr std::string_view kLyricsFound = "The lyrics found in the MIDI file are shown.";

// The status bar's naming of the song's text encoding (its label, see Encodings.h), and
// why a box refused a character.
inline std::string encodingStatus(std::string_view label) { return "Texts: " + std::string(label); }
// After Song > Convert Texts to Encoding: "Texts converted to Japanese (Shift_JIS)".
inline std::string textsConverted(std::string_view label) { return "Texts converted to " + std::string(label) + "."; }
// The loaded file, which holds the music tracks' texts, could not be read again.
inline std::string textsNotConverted(std::string_view why) { return "Nothing converted: " + std::string(why) + "."; }
inline std::string encodingCannotHold(std::string_view label)
{
    return "The song's text encoding, " + std::string(label) + ", has no such character.";
}

// Why Song > Transpose Notes moved nothing: "Transpose Notes: the note G9 in bar 12 of track 3
// would go above the highest note."
inline std::string transposeRefused(std::string_view note, std::int64_t bar, int track, bool above)
{
    return "Transpose Notes: the note " + std::string(note) + " in bar " + std::to_string(bar) + " of track " +
        std::to_string(track) + " would go " + (above ? "above the highest note." : "below the lowest note.");
}

constexpr std::string_view kSkipProblem = "Uh oh.";
constexpr std::string_view kCopyProblem = "Uh oh.  Saving Problem.  Contact Author.";

// The notice of a load that opened a file cut short: what it says, in the status bar and from
// the tool.
inline std::string cutShortNotice(std::uint64_t at, std::uint64_t of)
{
    return "The file is cut short at byte " + std::to_string(at) + " of " + std::to_string(of) +
        "; the song holds what came before the cut.";
}

} // namespace tw::texts
