// Where sung time and the score meet: the time in seconds at which a slot or tick is played,
// the slot or tick a time falls on, and the melody note a time or tap meant. Tapping, LRC
// files and the preview all turn times into ticks or slots here.
#pragma once

#include "model/Song.h"

#include <optional>
#include <vector>

namespace tw::lyrics {

// Seconds from the song's start to the first tick of slot s, through the song's tempo map.
double secondsAtSlot(const Song& song, Slot s);

// The slot whose start lies nearest to `seconds` after the song's start (a time before the
// song is slot 0, one after its end the last slot). A song without a division gives slot 0.
Slot slotNearestTime(const Song& song, double seconds);

// The tracks whose notes the lyrics follow: the melody track or, when the song has none, the
// shown tracks. A melody track the song does not hold gives none.
std::vector<int> followedTracks(const Song& song);

// True when a followed track starts a note on slot s.
bool onsetAt(const Song& song, Slot s);

// The first slot after `after` on which a followed track starts a note.
std::optional<Slot> nextOnset(const Song& song, Slot after);

// How far a time may be moved to reach the note it meant, in slots.
constexpr Slot kSnapSlots = 2;

// The note onset nearest to slot s within kSnapSlots either side, of the melody track or,
// when the song has none, of the shown tracks; the earlier of two as near. Nothing when no
// note starts that close.
std::optional<Slot> nearestOnset(const Song& song, Slot s);

// s moved to nearestOnset(song, s), or s itself when there is none.
inline Slot snapToOnset(const Song& song, Slot s) { return nearestOnset(song, s).value_or(s); }

// ---- The same on ticks, for lyrics that sit on their notes within a slot.

// Seconds from the song's start to tick t, through the song's tempo map.
double secondsAtTick(const Song& song, Tick t);

// The tick nearest to `seconds` after the song's start, within the song's slots (a time
// before the song is tick 0). A song without a division gives tick 0.
Tick tickNearestTime(const Song& song, double seconds);

// The first onset after tick `after` of a note of the followed tracks.
std::optional<Tick> nextOnsetTick(const Song& song, Tick after);

// The onset of a note of the followed tracks nearest to tick t, no further than kSnapSlots
// and a half slots of ticks away (as far as a time rounded to its slot and snapped by
// kSnapSlots went); the earlier of two as near. Nothing when no note starts that close.
std::optional<Tick> nearestOnsetTick(const Song& song, Tick t);

// Where a lyric that must come after the one at tick `previous` goes: on the next onset of a
// followed track when it lies as near as nearestOnsetTick reaches, else on the very next tick.
Tick tickAfter(const Song& song, Tick previous);

} // namespace tw::lyrics
