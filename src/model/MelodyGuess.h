// Which music track carries the tune that the lyrics are sung to, guessed on every load, and
// the add-lyric jump that follows it.
#pragma once

#include "SlotMath.h"
#include "TrackInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace tw {

// The track number to sing to, 0 for none:
// 1. the first track with notes, not drums, whose name holds a word of singing (vocal, voice,
//    vox, melody, lead, sing, lyric, words, and their like in French, German, Spanish,
//    Italian, Portuguese and Dutch) in any letter case;
// 2. otherwise, of the tracks that are not drums, whose notes mostly sound one at a time
//    (kMostly of them alone in their slot) and mostly lie from C3 to C6, the one with the
//    most notes (the first of equals);
// 3. otherwise none.
int guessMelody(const std::vector<TrackInfo>& tracks);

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
