// Pages of any number of columns: how many fit a view's width, what a page of them draws
// and where its current-slot mark shows, and the bar lines and numbers of the song's
// time signatures.
#include "support/RecordingCanvas.h"
#include "support/ScoreFixtures.h"

#include "score/ScoreDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

using test::FixedPage;
using test::makeSong;
using test::RecordingCanvas;
using Lines = std::vector<std::string>;

constexpr int kQuarter = 96;

// The widths fit (width - 575) / 500, rounded down and never below 3: 7575 gives 7000 / 500 = 14,
// while 7574 falls one twip short and gives 13.
TEST(ColumnsThatFit, FourteenAtTheStartingWidthAndOneMorePer500Twips)
{
    const struct {
        std::int64_t width;
        int columns;
    } cases[] = {
        {7575, 14}, {7574, 13}, {7075, 13}, {8074, 14}, {8075, 15}, {7575 * 2, 29},
        {2075, 3},  // the narrowest page that still turns
        {2074, 3}, {0, 3}, // narrower views are not made: the least is reported
    };
    for (const auto& c : cases)
        EXPECT_EQ(score::ColumnsThatFit(c.width), c.columns) << c.width << " twips";
    EXPECT_EQ(score::pageTurnOf(14), 12);
}

// One note and one lyric in every slot.
Song everySlot(Slot songLength)
{
    std::vector<test::NoteAt> notes;
    std::vector<std::pair<Slot, std::string>> lyrics;
    // The end is inclusive, so a length of 100 makes 101 slots, and pages starting at 10 are full
    // in each case below.
    for (Slot s = 0; s <= songLength; ++s) {
        notes.push_back({1, s, 64, kQuarter});
        lyrics.push_back({s, "la"});
    }
    return makeSong(songLength, kQuarter, 1, notes, lyrics);
}

TEST(PageColumns, APageDrawsItsColumnsAndMarksTheCurrentSlotUpToItsTurn)
{
    // The mark shows while the current slot's offset on the page is at most columns - 2. With 14
    // columns, slot 22 is at offset 12 and marked; slot 23, at offset 13, belongs to the next
    // page.
    const struct {
        int columns;
        Slot current; // with the page at slot 10
        bool marked;
    } cases[] = {
        {14, 22, true}, {14, 23, false},
        {3, 11, true}, {3, 12, false},
        {20, 28, true}, {20, 29, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, current " + std::to_string(c.current));
        const Song song = everySlot(100);
        FixedPage page;
        page.songLength = 100;
        page.first = 10;
        page.pageSlots = c.columns;
        RecordingCanvas canvas;
        ScoreDrawer drawer(song, canvas, page);
        Song marked = song;
        marked.Current() = c.current;
        ScoreDrawer(marked, canvas, page).RedrawPage();
        // Black prints equal the column count even when a slot is marked, because the red copy is
        // drawn over the black one and does not replace it.
        EXPECT_EQ(canvas.printsWith("\" q\" c0").size(), static_cast<std::size_t>(c.columns));
        EXPECT_EQ(canvas.printsWith("\"la\" c0").size(), static_cast<std::size_t>(c.columns));
        EXPECT_EQ(canvas.printsWith(" c12 ").size(), c.marked ? 2u : 0u) << "its note and lyric in red";
        // Columns start at x 600 and are 500 apart, so the last of 14 is at 7100. A marked slot is
        // never in that column, hence exactly one note print there.
        const std::string lastColumn = "print " + std::to_string(600 + (c.columns - 1) * 500) + " 1100";
        EXPECT_EQ(canvas.printsWith(lastColumn).size(), 1u);
        EXPECT_EQ(drawer.pageTurn(), c.columns - 2);
    }
}

// The song has no notes or lyrics, so only its meter matters. The denominator is given as a power
// of two: {0, 3, 2} is 3/4 from tick 0, and {768, 6, 3} is 6/8 from tick 768.
Song withMeter(int division, std::vector<MeterMap::Signature> signatures)
{
    Song song = makeSong(200, division, 1, {});
    for (const auto& s : signatures)
        song.Meter.add(s.tick, s.numerator, s.denominatorPower);
    return song;
}

TEST(BarMarks, TheSlotsWhereBarsBegin)
{
    // Each bar pairs its first slot with its number, counted from the song's start even when the
    // range begins later. For the change to 6/8, a slot is 24 ticks, so tick 768 is slot 32, where
    // bar 3 begins; six eighths of 48 ticks are 288 ticks, or 12 slots, which puts bar 4 at slot
    // 44.
    const struct {
        const char* name;
        Song song;
        Slot first, last;
        std::vector<BarMark> bars;
    } cases[] = {
        {"4/4 where none is given", withMeter(kQuarter, {}), 0, 40, {{0, 1}, {16, 2}, {32, 3}}},
        {"3/4", withMeter(kQuarter, {{0, 3, 2}}), 1, 30, {{12, 2}, {24, 3}}},
        {"6/8 from bar 3 of 4/4", withMeter(kQuarter, {{768, 6, 3}}), 16, 50, {{16, 2}, {32, 3}, {44, 4}}},
        // 5/16 with 6 ticks a quarter: a bar is 7.5 ticks, a slot 1.5.
        {"bars within slots", withMeter(6, {{0, 5, 4}}), 0, 10, {{0, 1}, {5, 2}, {10, 3}}},
        {"no division", withMeter(0, {}), 0, 40, {}},
    };
    // Both ends of the range are inclusive: a bar at slot 16 is found from 16, and one at slot 10
    // up to 10.
    for (const auto& c : cases)
        EXPECT_EQ(BarMarks(c.song, c.first, c.last), c.bars) << c.name;
}

TEST(DrawStaff, BarLinesBeforeTheirColumnAndNumbersAboveTheStaff)
{
    const Song song = withMeter(kQuarter, {{0, 3, 2}}); // a bar every 12 slots
    FixedPage page;
    page.songLength = 200;
    page.barsOf = &song;
    RecordingCanvas canvas;
    ScoreDrawer drawer(song, canvas, page);

    // Slot 12 is two columns into this page, at x 1600; its line stands 60 twips to the left of
    // that and its number 30.
    page.first = 10;
    drawer.DrawStaff();
    EXPECT_EQ(canvas.printsWith(" bar"), (Lines{"print 1570 150 \"2\" c0 bar"}));
    EXPECT_EQ(canvas.lines().back(), "font music") << "the music font again after the numbers";
    Lines lines;
    for (const std::string& line : canvas.lines())
        if (line.starts_with("line "))
            lines.push_back(line);
    EXPECT_EQ(lines, (Lines{"line 1540 450 1540 2060 c0"})) << "slot 12's column at 1600";

    // Dropping the earlier output lets the counts below cover the second page alone. The drawer
    // sees changes made to the page after it was built, so the same one serves again.
    canvas.forget();
    page.first = 0;
    // Slots 0 to 24 bring the bars at 0, 12 and 24 onto one page, the last of them in the final
    // column.
    page.pageSlots = 25;
    drawer.DrawStaff();
    EXPECT_EQ(canvas.printsWith(" bar"),
        (Lines{"print 570 150 \"1\" c0 bar", "print 6570 150 \"2\" c0 bar", "print 12570 150 \"3\" c0 bar"}));
    EXPECT_EQ(std::count_if(canvas.lines().begin(), canvas.lines().end(),
                  [](const std::string& line) { return line.starts_with("line "); }),
        2) << "no line at the song's start";
}

} // namespace
} // namespace tw
