// Songs for the drawing tests, built straight in the model (no file), and a page whose
// first visible slot, player state and song length a test sets.
#pragma once

#include "model/Song.h"
#include "score/ScoreDrawer.h"

#include <string>
#include <utility>
#include <vector>

namespace tw::test {

struct FixedPage : ScorePage {
    Slot first = 0;
    bool songOpen = true;
    Slot songLength = 0;
    int pageSlots = score::kPageSlots; // columns in each row
    int pageRows = 1;
    std::int64_t viewWidth = score::kViewWidth;
    const Song* barsOf = nullptr; // the song whose bars are drawn; none when null

    Slot FirstVisibleSlot() const override { return first; }
    bool SongOpen() const override { return songOpen; }
    Slot SongLength() const override { return songLength; }
    int PageSlots() const override { return pageSlots; }
    int PageRows() const override { return pageRows; }
    std::int64_t ViewWidth() const override { return viewWidth; }
    std::vector<BarMark> BarsBetween(Slot from, Slot to) const override
    {
        return barsOf ? BarMarks(*barsOf, from, to) : std::vector<BarMark>{};
    }
};

struct NoteAt {
    int track;         // 1-based
    Slot slot;
    int pitch;
    std::int64_t time; // duration in ticks
    int channel = 0;
};

// A song of `trackCount` tracks with slots 0..songLength, the given notes (in any order;
// same-slot notes of a track keep their list order) and lyrics.
Song makeSong(Slot songLength, int division, int trackCount, std::vector<NoteAt> notes,
    std::vector<std::pair<Slot, std::string>> lyrics = {});

} // namespace tw::test
