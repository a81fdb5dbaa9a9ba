// What tells the music tracks of a song apart: name, channels, instrument, note count and
// range, as the Tracks dialog and the melody guess see them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tw {

struct Song;

// Why a track was taken for the melody.
enum class MelodyReason {
    None,        // no track looks sung
    HoldsLyrics, // the file's lyric events are in it
    Named,       // its name is a singing word
    Voice,       // its instrument is a voice
    Line,        // one line at a time, in a singer's range
    Phrases,     // a line in a singer's range, in phrases with breaths between them
};


struct TrackInfo {
    int Number = 0;              // music track number, 1-based as the program counts them
    std::string Name;            // first track-name event, in the song's text bytes (Windows-1252)
    std::vector<int> Channels;   // channels 1..16 its notes use, ascending
    std::optional<int> Program;  // its first program change, 0..127
    // "Drums" when most of its notes are on channel 10, else the General MIDI name of its
    // first program change, else empty (the track never chooses a sound).
    std::string Instrument;
    std::size_t NoteCount = 0;
    int LowestPitch = -1;  // -1 without notes
    int HighestPitch = -1;

    // For the melody guess: notes of one line (alone in their slot, or doubled at the octave),
    // notes from C3 to C6, notes on channel 10.
    std::size_t SoloNotes = 0;
    std::size_t NotesInSingingRange = 0;
    std::size_t DrumNotes = 0;
    // And over its first kPhraseSample onsets (a chord once): their number, the breaths
    // between them (a rest of half a beat or more, well above the track's usual one), and the
    // median time from one onset to the next in hundredths of a beat.
    std::size_t SampledOnsets = 0;
    std::size_t Breaths = 0;
    int MedianStep = 0;

    bool isDrums() const { return NoteCount > 0 && DrumNotes * 2 > NoteCount; }
    bool operator==(const TrackInfo&) const = default;
};

constexpr std::size_t kPhraseSample = 2000;

// The singing range of the melody guess, C3 to C6 inclusive.
constexpr int kSingingLowest = 48;
constexpr int kSingingHighest = 84;

// One entry per music track of the song, in track order. Tracks a failed load never
// reached (without slots) are described as empty.
std::vector<TrackInfo> describeTracks(const Song& song);

// "C4" for 60, "F#3" for 54, "C-1" for 0.
std::string pitchName(int pitch);

// "C4–A5" (an en dash, UTF-8) for a track's lowest and highest note; "C4" when they are the
// same; empty for a track without notes.
std::string rangeText(const TrackInfo& info);

} // namespace tw
