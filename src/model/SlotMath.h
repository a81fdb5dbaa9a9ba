// Slot and tick arithmetic: a slot is one sixteenth note, four to the quarter note.
#pragma once

#include "Failure.h"

#include <cstdint>

namespace tw {

using Tick = std::int64_t;
using Slot = std::int64_t;

// slot = (ticks * 4) \ division. Ticks never exceed kMaxTick, so the product cannot overflow.
inline Slot slotOfTick(Tick ticks, int division)
{
    if (division <= 0)
        throw RuntimeFailure("the song's division is " + std::to_string(division));
    return (ticks * 4) / division;
}

// ticks = (division * slot) \ 4
inline Tick tickOfSlot(Slot slot, int division)
{
    return (static_cast<Tick>(division) * slot) / 4;
}

// The first tick whose slot is `slot`: ceil(division * slot / 4). A player that plays
// slots From..To starts here and stops at firstTickOfSlot(To).
inline Tick firstTickOfSlot(Slot slot, int division)
{
    return (static_cast<Tick>(division) * slot + 3) / 4;
}

// Absolute ticks are held in 48 bits (see NoteRec); a song reaching further is refused.
constexpr Tick kMaxTick = (Tick{1} << 47) - 1;

} // namespace tw
