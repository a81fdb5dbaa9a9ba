// The loaded song: note grid, lyrics, information texts, paths and track visibility.
// One Song is owned by the application and passed by reference to everything that reads it.
#pragma once

#include "Encodings.h"
#include "LyricSheet.h"
#include "PlayerSong.h"
#include "TrackInfo.h"
#include "SongTiming.h"
#include "TrackRec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

enum TrackVisibilityValue : int { kTrackHidden = 0, kTrackShown = 1, kTrackAbsent = 2 };

constexpr int kTrackBoxes = 16;        // check boxes of the Tracks dialog, which does not scroll yet
constexpr std::size_t kInfoMaxChars = 253; // bytes of a File Info or Song Info line, in the song's encoding
constexpr std::size_t kLyricMaxBytes = 255; // bytes of a lyric, in the song's encoding

// An event that saving leaves out of a track of the loaded file: a karaoke text of a file
// whose layout was converted on loading, which the new information and words tracks replace.
struct DroppedEvent {
    int chunk;            // the loaded file's track chunk, 1 for the first
    std::uint64_t offset; // in the file, of the first byte of its delta time
    std::uint64_t length; // delta time and event
    bool operator==(const DroppedEvent&) const = default;
};

// A text event of a copied music track (a track name, a cue, a marker) that saving writes
// with other bytes than the loaded file's: Convert Texts puts them in the song's new encoding.
struct RewrittenText {
    int chunk;            // the loaded file's track chunk, 1 for the first
    std::uint64_t offset; // in the file, of the first byte of its delta time
    std::string text;     // the bytes to write, in the song's encoding
    bool operator==(const RewrittenText&) const = default;
};

// A text event that keeps its place in a track saving writes anew: the tag lines beyond the
// information and title boxes ("@W" lines, a third "@I", a fourth "@T"...).
struct KeptText {
    Tick tick = 0;
    std::uint8_t type = 0x01; // FF 01 text or FF 05 lyric, as read
    std::string text;         // whole, tag included
    bool operator==(const KeptText&) const = default;
};

// A file that ends inside a track chunk, as saving copies it: the chunks before that one
// whole, and of that one the events before the cut, with an end of track added.
struct CutShortFile {
    int chunk = 0;               // the chunk the file ends in, 1 for the first; 0 for a whole file
    std::uint64_t eventsEnd = 0; // just past its last complete event; 0 when its header is cut
    bool operator==(const CutShortFile&) const = default;
};

struct Song {
    Song() = default;

    int TrackCount = 0;   // music tracks held in Tracks, every one the file has
    int Division = 0;     // ticks per quarter note of the last file whose header passed the check
    int OctaveShift = 0;  // octaves by which the score is drawn lower (positive) or higher
    // Semitones by which the song's notes, drums aside, lie above the file's at SourcePath
    // (below when negative): the tracks' pitches hold them moved, and saving moves the keys
    // of the copied notes by it.
    int NoteTranspose = 0;
    // The same since the load that made PlayerEvents, which stays as the load made it: the
    // player moves the notes it plays by this (a save over SourcePath zeroes only the first).
    int SoundTranspose = 0;
    LyricSheet Sheet;
    // The number of the song's last slot, as the load found it (every event of the file lies
    // at or before it); the lyric array and every track's slots run from 0 to it.
    Slot SongLength = 0;
    std::string SourcePath;  // file the note reader last started to read
    bool SourceIsKar = false;
    std::string TargetPath;  // where Save writes; empty: Save asks for a name
    CutShortFile CutShort;   // of the loaded file

    std::vector<TrackRec> TrackList; // music tracks 1..TrackCount, stored from index 0

    // Set by every load that read the notes (surveyTracks), emptied when a load starts: one
    // description per music track, and the track guessed to carry the melody (0 for none),
    // which the user may change.
    std::vector<TrackInfo> TrackInfos;
    int MelodyTrack = 0;
    MelodyReason MelodyGuessReason = MelodyReason::None; // why the load took MelodyTrack
    // The time signatures and tempo changes of every track chunk, as the load found them.
    MeterMap Meter;
    TempoMap Tempo;
    // The song's events as the synthesizer plays them, made by the load's one pass over the
    // file when it was asked for (the window's loads); null otherwise.
    std::shared_ptr<const PlayerSong> PlayerEvents;

    // Set by the load of a karaoke file whose layout was converted, in file order; emptied
    // whenever the note reader starts on a file.
    std::vector<DroppedEvent> DroppedEvents;

    // Every text below and the lyrics are the file's bytes, in this encoding (an offered
    // name, see Encodings.h): chosen by the load, changed by the user; saving writes the
    // bytes as they are, and the length limits count them.
    std::string Encoding = std::string(kDefaultEncoding);
    std::string FileInfo1, FileInfo2;            // "@I" lines
    std::string LanguageLine;                    // the first "@L" line of a karaoke load, whole
    std::string SongInfo1, SongInfo2, SongInfo3; // "@T" lines
    // The "@L" line saving writes when the file had none: the lyrics panel's language.
    std::string ChosenLanguageLine;
    // Texts saving writes back in order, at their ticks: in the information track (after its
    // "@I" lines) and in the words track (among the lyrics).
    std::vector<KeptText> InfoExtras;
    std::vector<KeptText> WordsExtras;
    // The copied tracks' texts whose bytes saving changes, in file order; emptied by a load,
    // and by a save after which the song copies its tracks from the file it wrote.
    std::vector<RewrittenText> RewrittenTexts;

    // A copy of the lyrics as lyric events (FF 05) in a music track, for players that read
    // only those: the chunk the loaded file had it in (0 for none), and whether saving writes
    // it, into that chunk or else into the melody track's, made anew from the lyrics.
    int LyricCopyChunk = 0; // numbered as DroppedEvent::chunk
    bool WriteLyricCopy = false;

    // TrackVisibility(i) of music tracks 1..TrackCount, stored from index 0. The note reader
    // sizes it to the song; a load shows every track.
    std::vector<int> TrackVisibilityList;

    LyricArray& Lyrics() { return Sheet.Lyrics; }
    const LyricArray& Lyrics() const { return Sheet.Lyrics; }
    Slot& Current() { return Sheet.Current; }
    Slot Current() const { return Sheet.Current; }

    // Music track i, 1-based as the program counts them.
    TrackRec& Tracks(int i) { return TrackList.at(static_cast<std::size_t>(i - 1)); }
    const TrackRec& Tracks(int i) const { return TrackList.at(static_cast<std::size_t>(i - 1)); }

    // A track the song does not have reads as kTrackAbsent; setting one is a run-time failure.
    int TrackVisibility(int i) const
    {
        return i >= 1 && i <= trackVisibilityCount() ? TrackVisibilityList[static_cast<std::size_t>(i - 1)] : kTrackAbsent;
    }
    int& TrackVisibility(int i) { return TrackVisibilityList.at(static_cast<std::size_t>(i - 1)); }
    int trackVisibilityCount() const { return static_cast<int>(TrackVisibilityList.size()); }
    void showEveryTrack() { TrackVisibilityList.assign(TrackVisibilityList.size(), kTrackShown); }
};

} // namespace tw
