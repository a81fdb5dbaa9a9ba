// The loaded song: note grid, lyrics, information texts, paths and track visibility.
// One Song is owned by the application and passed by reference to everything that reads it.
#pragma once

#include "LyricSheet.h"
#include "SongTiming.h"
#include "TrackRec.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

enum TrackVisibilityValue : int { kTrackHidden = 0, kTrackShown = 1, kTrackAbsent = 2 };

constexpr int kTrackBoxes = 16;        // check boxes of the Tracks dialog
constexpr std::size_t kInfoMaxChars = 253; // File Info and Song Info lines
constexpr std::size_t kLyricMaxBytes = 255;

// An event that saving leaves out of a track of the loaded file: a karaoke text of a file
// whose layout was converted on loading, which the new information and words tracks replace.
struct DroppedEvent {
    int chunk;            // the loaded file's track chunk, 1 for the first
    std::uint64_t offset; // in the file, of the first byte of its delta time
    std::uint64_t length; // delta time and event
    bool operator==(const DroppedEvent&) const = default;
};

struct Song {
    int TrackCount = 0;   // music tracks held in Tracks, at most 15 (13 after a karaoke load)
    int Division = 0;     // ticks per quarter note of the last file whose header passed the check
    int OctaveShift = 0;  // octaves by which the score is drawn lower (positive) or higher
    LyricSheet Sheet;
    // The number of the song's last slot, as the load found it (every event of the file lies
    // at or before it); the lyric array and every track's slots run from 0 to it.
    Slot SongLength = 0;
    std::string SourcePath;  // file the note reader last started to read
    bool SourceIsKar = false;
    std::string TargetPath;  // where Save writes; empty: Save asks for a name

    std::vector<TrackRec> TrackList; // music tracks 1..TrackCount, stored from index 0

    // The time signatures and tempo changes of every track chunk, as the load found them.
    MeterMap Meter;
    TempoMap Tempo;

    // Set by the load of a karaoke file whose layout was converted, in file order; emptied
    // whenever the note reader starts on a file.
    std::vector<DroppedEvent> DroppedEvents;

    std::string FileInfo1, FileInfo2;            // "@I" lines
    std::string SongInfo1, SongInfo2, SongInfo3; // "@T" lines

    // TrackVisibility(i) for i in 1..16; element 0 is unused.
    std::array<int, kTrackBoxes + 1> TrackVisibilityArray{kTrackShown, kTrackShown, kTrackShown, kTrackShown,
        kTrackShown, kTrackShown, kTrackShown, kTrackShown, kTrackShown, kTrackShown, kTrackShown, kTrackShown,
        kTrackShown, kTrackShown, kTrackShown, kTrackShown, kTrackShown};

    LyricArray& Lyrics() { return Sheet.Lyrics; }
    const LyricArray& Lyrics() const { return Sheet.Lyrics; }
    Slot& Current() { return Sheet.Current; }
    Slot Current() const { return Sheet.Current; }

    // Music track i, 1-based as the program counts them.
    TrackRec& Tracks(int i) { return TrackList.at(static_cast<std::size_t>(i - 1)); }
    const TrackRec& Tracks(int i) const { return TrackList.at(static_cast<std::size_t>(i - 1)); }

    int& TrackVisibility(int i) { return TrackVisibilityArray.at(static_cast<std::size_t>(i)); }
    int TrackVisibility(int i) const { return TrackVisibilityArray.at(static_cast<std::size_t>(i)); }
};

} // namespace tw
