// A placement's lyrics as slot and text, for tests that check where syllables went.
#pragma once

#include "lyrics/Placement.h"

#include <string>
#include <utility>
#include <vector>

namespace tw::test {

using Placed = std::vector<std::pair<Slot, std::string>>;

inline Placed placedOf(const std::vector<lyrics::PlacedLyric>& lyrics)
{
    Placed out;
    for (const lyrics::PlacedLyric& l : lyrics)
        out.emplace_back(l.slot, l.text);
    return out;
}

} // namespace tw::test
