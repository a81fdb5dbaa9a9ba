// Moving a run of lyrics one note later or earlier: every lyric at or after the current slot
// goes to the next (or previous) slot where Add Lyric's jump would stop.
#pragma once

#include "SongEdit.h"

#include <string>

namespace tw {

enum class ShiftDirection { Later, Earlier };

// Why a shift changes nothing.
enum class ShiftRefusal {
    None,
    NoLyrics,         // no lyric at or after the current slot
    PastTheEnd,       // a lyric has no later stop within the song
    BeforeTheStart,   // a lyric has no earlier stop
    ReachesPrevious,  // the first lyric would land on or before the lyric before the current slot
    TwoOnOneSlot,     // two lyrics would land on one slot
};

struct ShiftPlan {
    ShiftRefusal refusal = ShiftRefusal::None;
    SongEdit edit; // empty when refused
};

// Where the jump stops after (or before) slot s: the next (previous) slot where the melody has
// a note when the song has a melody, else where a shown track has one; with jumpToNotes false
// simply the next (previous) slot. Nothing beyond 0..SongLength.
std::optional<Slot> nextStop(const Song& song, Slot s, bool jumpToNotes);
std::optional<Slot> previousStop(const Song& song, Slot s, bool jumpToNotes);

ShiftPlan PlanLyricShift(const Song& song, Slot current, ShiftDirection direction, bool jumpToNotes);

} // namespace tw
