// Which music track carries the tune that the lyrics are sung to, guessed on every load, and
// the add-lyric jump that follows it.
#pragma once

#include "SlotMath.h"
#include "TrackInfo.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct MelodyChoice {
    int track = 0; // 0 for none
    MelodyReason reason = MelodyReason::None;
    bool operator==(const MelodyChoice&) const = default;
};

// The track to sing to, scored on what marks a sung line: the file's lyric events in it
// (`lyricTrack`, 0 for none), a singing name (a "lead" of an instrument, "Lead Guitar", does
// not count), a voice instrument (choir, voice, synth voice), notes that mostly sound one
// at a time (kMostly of them alone in their slot or doubled at the octave) and mostly lie from
// C3 to C6, more so in phrases with breaths between them, and a syllable's pace. Drums never,
// nor a track without notes; a track with none of the marks neither. Of equal scores: of
// singing names the first, else the one with the most notes, else the first.
MelodyChoice chooseMelody(const std::vector<TrackInfo>& tracks, int lyricTrack = 0);
int guessMelody(const std::vector<TrackInfo>& tracks);

// "named for singing", "holds the lyrics", "a voice instrument", "one line in the singing
// range", "one line sung in phrases"; empty for none.
std::string_view reasonText(MelodyReason reason);

// The share of a track's notes that "mostly" asks for, in percent.
constexpr std::size_t kMostlyPercent = 75;

// True when a track name (Windows-1252 bytes) holds one of the singing words.
bool nameSuggestsSinging(const std::string& name);

// Fills song.TrackInfos and song.MelodyTrack from the song's tracks.
void surveyTracks(Song& song);

// The slot where the add-lyric jump stops when the song has a melody: the next slot after
// `current` where the melody track has a note, or `songLength` when it has none further.
// Nothing without a melody (the jump then stops at any shown track's note).
std::optional<Slot> nextMelodySlot(const Song& song, Slot current, Slot songLength);

} // namespace tw
