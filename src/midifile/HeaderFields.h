// Reading the header's 16-bit fields, shared by the note reader and the song length.
#pragma once

#include "ByteCursor.h"
#include "model/Failure.h"

#include <string>

namespace tw::header {

// Format, track count and division are 16-bit signed numbers to the program; one with the
// top bit set (a division in SMPTE frames, say) is a run-time failure, not a format fault.
inline int field16(ByteCursor& c, std::uint64_t pos, const char* name)
{
    std::uint16_t value = c.bigEndian16(pos);
    if (value & 0x8000)
        throw RuntimeFailure(std::string("the header's ") + name + " " + std::to_string(value) +
            " does not fit a 16-bit signed number");
    return value;
}

} // namespace tw::header
