// Moving a run of lyrics one note later or earlier: every lyric from the selected syllable on
// goes to the next (or previous) note onset, or with the jump off to the next (previous) slot.
#pragma once

#include "SongEdit.h"

#include <string>

namespace tw {

enum class ShiftDirection { Later, Earlier };

// Why a shift changes nothing.
enum class ShiftRefusal {
    None,
    NoLyrics,         // no lyric at or after the selected syllable
    PastTheEnd,       // a lyric has no later stop within the song
    BeforeTheStart,   // a lyric has no earlier stop
    ReachesPrevious,  // the first lyric would land on or before the lyric before the selected one
    TwoOnOneSlot,     // two lyrics would land on one stop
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

// The tick where a lyric at tick t stops when moved: the next (previous) onset of a melody
// note when the song has a melody, else of a shown track's note; with jumpToNotes false the
// first tick of the next (previous) slot. Nothing beyond slots 0..SongLength.
std::optional<Tick> nextStopTick(const Song& song, Tick t, bool jumpToNotes);
std::optional<Tick> previousStopTick(const Song& song, Tick t, bool jumpToNotes);

// Every lyric from syllable `part` of slot `current` on (from the next slot's when the slot
// has fewer) moved to its next or previous stop tick, as one edit of the touched slots.
ShiftPlan PlanLyricShift(const Song& song, Slot current, ShiftDirection direction, bool jumpToNotes,
    std::size_t part = 0);

} // namespace tw
