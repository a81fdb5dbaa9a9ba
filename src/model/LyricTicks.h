// Where a lyric goes within its slot: on the tick of the note it is sung on.
#pragma once

#include "Song.h"

#include <vector>

namespace tw {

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

} // namespace tw
