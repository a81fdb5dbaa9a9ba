// The meta-event length rule that every reading of a chunk uses, and the bound on ticks.
// Internal to the readers.
#pragma once

#include "ByteCursor.h"
#include "model/Failure.h"
#include "model/SlotMath.h"

#include <cstdint>
#include <string>

namespace tw::walk {

// How a track chunk gives the lengths of its meta events: as variable-length quantities, as
// the standard has them, or as one byte 0..255, as older karaoke writers wrote their long
// lines. The two differ only for a length byte of 128 or more.
enum class MetaLengths { Variable, OneByte };

// Where a meta event's data starts, its length in `length`. `sawLongLength` is set when the
// length byte is 128 or more, the one case where the two readings part.
inline std::uint64_t metaData(ByteCursor& c, std::uint64_t lengthPos, std::uint64_t& length, MetaLengths lengths,
    bool& sawLongLength)
{
    std::uint8_t first = c.at(lengthPos);
    if (first < 0x80) [[likely]] {
        length = first;
        return lengthPos + 1;
    }
    sawLongLength = true;
    if (lengths == MetaLengths::OneByte) {
        length = first;
        return lengthPos + 1;
    }
    ByteCursor::Vlq v = c.vlq(lengthPos);
    length = v.value;
    return v.last + 1;
}

inline void checkTick(Tick w)
{
    if (w > kMaxTick)
        throw RuntimeFailure("an event lies at tick " + std::to_string(w) + ", beyond the last tick a song may have");
}

} // namespace tw::walk
