// Where a lyric goes within its slot: on the tick of the note it is sung on.
#pragma once

#include "Song.h"

#include <optional>
#include <vector>

namespace tw {

// The division lyric ticks are counted in: the song's, or for a song without one (before any
// load) 4, one tick a slot, as the lyric array counts then.
inline int lyricDivision(const Song& song) { return song.Division > 0 ? song.Division : 4; }

// The distinct onset ticks of track `track`'s notes that start in slot s, ascending (a chord
// once); none for a track the song does not have.
std::vector<Tick> noteOnsetsIn(const Song& song, int track, Slot s);

// The tick a lyric typed, placed or tapped into slot s goes on: the onset of the melody's note
// starting in the slot (with `free`, the first such note that no lyric sits on yet), else
// the first onset of a note of a shown track in the slot, else the slot's first tick.
Tick lyricTickIn(const Song& song, Slot s, bool free = false);

// The notes a lyric may sit on in slot s, as lyricTickIn chooses among them: the melody's
// onsets there, else the first onset of a shown track's note, else the slot's first tick.
std::vector<Tick> lyricTicksIn(const Song& song, Slot s);

// The first onset of a note of track `track` after tick `after`, and the last one before tick
// `before`; nothing when there is none or the song has no such track.
std::optional<Tick> nextOnsetOf(const Song& song, int track, Tick after);
std::optional<Tick> previousOnsetOf(const Song& song, int track, Tick before);

} // namespace tw
