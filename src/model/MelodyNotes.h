// The melody as a singer reads it: one note per onset (a chord counts once, by its top
// note), with its tick, slot, pitch and length. Placing, tapping and the checks share it.
#pragma once

#include "Song.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace tw {

struct MelodyNote {
    Tick tick = 0;   // the onset
    Slot slot = 0;   // the slot of the onset
    int pitch = 0;   // the highest pitch starting at the onset
    Tick length = 0; // the longest of the notes starting there; a note left open lasts to the next onset
    bool operator==(const MelodyNote&) const = default;
};

// The one onset of a slot whose notes all start on its first tick, `slotTick`: the highest
// pitch and the longest length of a closed note; `open` when none of them was closed (a
// note never closed still holds its onset where its length would be).
struct SlotOnset {
    int pitch = 0;
    Tick length = 0;
    bool open = true;
};
inline SlotOnset onsetOfSlot(std::span<const NoteRec> notes, Tick slotTick)
{
    SlotOnset out;
    for (const NoteRec& note : notes) {
        const Tick time = note.Time;
        const bool closed = time != slotTick && time >= 0;
        out.pitch = std::max<int>(out.pitch, note.Pitch);
        out.length = std::max(out.length, closed ? time : 0);
        out.open = out.open && !closed;
    }
    return out;
}

// The notes of `track` whose onsets lie in slots from..to, in time order, at most `limit` of
// them; none for a track the song does not have.
std::vector<MelodyNote> melodyNotes(const Song& song, int track, Slot from, Slot to, std::size_t limit = SIZE_MAX);

} // namespace tw
