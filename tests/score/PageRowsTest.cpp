// Pages of several rows: how many rows fit a view's height, where a slot sits and which
// slot a press hits, and what a page of two rows draws.
#include "support/RecordingCanvas.h"
#include "support/ScoreFixtures.h"

#include "score/PageLayout.h"
#include "score/ScoreDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tw {
namespace {

using score::PageLayout;
using score::SlotPlace;
using test::FixedPage;
using test::makeSong;
using test::RecordingCanvas;
using Lines = std::vector<std::string>;

TEST(RowsThatFit, OneAtTheStartingHeightAndOneMorePerRowHeight)
{
    const struct {
        std::int64_t height;
        int rows;
    } cases[] = {{4215, 1}, {0, 1}, {8429, 1}, {8430, 2}, {4215 * 5 + 10, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(score::RowsThatFit(c.height), c.rows) << c.height << " twips";
}

TEST(ColumnOf, RoundsHalvesToEvenThenDividesTowardZero)
{
    const struct {
        double x;
        Slot column; // from the row's start
    } cases[] = {
        {101, 0}, {600, 0}, {1099, 0}, {1099.4, 0},
        {1099.5, 1}, // 499.5 rounds to 500
        {1100, 1}, {1599.5, 2}, // 999.5 rounds to 1000
        {1600.5, 2},            // 1000.5 rounds to 1000
        {101.5, 0},             // -498.5 rounds to -498
        {100.5, -1},            // -499.5 rounds to -500
        {100, -1}, {0, -1}, {-400, -2}, {7575, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(score::ColumnOf(c.x), c.column) << "x " << c.x;
        // A single row, as the view has always had, hits whatever column it gives.
        EXPECT_EQ(PageLayout(14, 1, 24).hitTest(c.x, 1000), c.column + 24) << "x " << c.x;
    }
    EXPECT_EQ(score::ColumnOf(std::nan("")), std::nullopt);
    EXPECT_EQ(score::ColumnOf(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_LT(*score::ColumnOf(-1e300), 0) << "far off, and no overflow";
}

TEST(PageLayout, SlotsFillTheRowsInTurnAndThePageTurnsByAllOfThemLessTwo)
{
    const PageLayout page(14, 3, 100);
    EXPECT_EQ(page.slotCount(), 42);
    EXPECT_EQ(page.turn(), 40);
    EXPECT_EQ(page.last(), 141);
    const struct {
        Slot slot;
        SlotPlace place;
    } cases[] = {
        {100, {0, 600}}, {113, {0, 7100}}, {114, {1, 600}}, {127, {1, 7100}}, {128, {2, 600}}, {141, {2, 7100}},
        // Off the page a slot runs on beyond the first row's left or the last row's right.
        {99, {0, 100}}, {90, {0, -4400}}, {142, {2, 7600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.placeOf(c.slot), c.place) << "slot " << c.slot;
}

TEST(PageLayout, APressHitsTheSlotDrawnUnderIt)
{
    const PageLayout page(14, 2, 20);
    const struct {
        double x, y;
        std::optional<Slot> slot;
    } cases[] = {
        {850, 1000, 20}, {850, 5215, 34}, {7350, 4214, 33}, {7350, 4215, 47},
        {850, -500, 20}, {850, 1e9, 34}, // above the page is its first row, below its last
        {50, 1000, 19}, {7850, 5215, 48}, // the columns run on where placeOf puts slots off the page
        {50, 5215, std::nullopt}, {7850, 1000, std::nullopt}, // beside a row whose slots go on in another
        {std::nan(""), 1000, std::nullopt}, {850, std::nan(""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.hitTest(c.x, c.y), c.slot) << c.x << ", " << c.y;
    // One row, as the view has always been: any column of the row, however far.
    EXPECT_EQ(PageLayout(14, 1, 20).hitTest(7850, 1000), 34);
    for (Slot s = 20; s <= page.last(); ++s) {
        const SlotPlace at = page.placeOf(s);
        const double x = static_cast<double>(at.x) + 250;
        EXPECT_EQ(page.hitTest(x, static_cast<double>(PageLayout::rowY(at.row)) + 1000), s);
    }
}

// "s12", "k3": built by appending, which the optimiser does not misread as an overlapping copy.
std::string label(char letter, std::int64_t number)
{
    std::string out(1, letter);
    out += std::to_string(number);
    return out;
}

TEST(PageRows, ASecondRowDrawsItsStavesAndTheSlotsAfterTheFirstRows)
{
    constexpr int kQuarter = 96;
    std::vector<test::NoteAt> notes;
    std::vector<std::pair<Slot, std::string>> lyrics;
    for (Slot s = 0; s <= 100; ++s) {
        notes.push_back({1, s, 64, kQuarter});
        lyrics.push_back({s, label('s', s)});
    }
    Song song = makeSong(100, kQuarter, 1, notes, lyrics);
    // Five syllables stacked in one slot of each row: the first row, with another below it,
    // has room for three, two of them and a mark that there are more; the last runs on.
    for (Slot s : {Slot{12}, Slot{26}}) {
        LyricEvents column;
        for (int k = 0; k < 5; ++k)
            column.push_back({song.Lyrics().firstTick(s) + k, label('k', k)});
        song.Lyrics().setColumn(s, column);
    }
    song.Current() = 30;
    FixedPage page;
    page.songLength = 100;
    page.first = 10;
    page.pageRows = 2;
    page.barsOf = &song; // a bar every 16 slots: slot 16 in the first row, 32 in the second
    RecordingCanvas canvas;
    ScoreDrawer drawer(song, canvas, page);
    drawer.RedrawPage();

    EXPECT_EQ(canvas.printsWith("print 0 5215 \"&\"").size(), 1u) << "the second row's treble clef";
    EXPECT_EQ(canvas.printsWith("print 0 6230 \"?\"").size(), 1u) << "the second row's bass clef";
    EXPECT_EQ(canvas.printsWith("print 0 6215 \"=\"").size(), 1u) << "the second row's bass staff";

    // Slot 24 is the first row's last, slot 25 the second row's first, 37 its last.
    const struct {
        Slot slot;
        std::string note;
        std::string lyric;
    } cases[] = {
        {10, "print 600 1100 \" q\" c0 music", "print 600 3500 \"s10\" c0 lyric"},
        {23, "print 7100 1100 \" q\" c0 music", "print 7100 3500 \"s23\" c0 lyric"},
        {24, "print 600 5315 \" q\" c0 music", "print 600 7715 \"s24\" c0 lyric"},
        {37, "print 7100 5315 \" q\" c0 music", "print 7100 7715 \"s37\" c0 lyric"},
        {30, "print 3600 5315 \" q\" c12 music", "print 3600 7715 \"s30\" c12 lyric"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canvas.printsWith(c.note).size(), 1u) << c.note;
        EXPECT_EQ(canvas.printsWith(c.lyric).size(), 1u) << c.lyric;
    }
    EXPECT_EQ(canvas.printsWith("\" q\" c0 music").size(), 28u) << "the page's 28 slots; red goes over one";
    EXPECT_TRUE(canvas.printsWith("\"s38\"").empty()) << "the slot after the page";
    EXPECT_EQ(canvas.printsWith("print 1600 3730 \"k1\"").size(), 1u) << "slot 12's second syllable";
    EXPECT_TRUE(canvas.printsWith("print 1600 3960 \"k2\"").empty()) << "slot 12's third line is the mark";
    EXPECT_EQ(std::ranges::count(canvas.lines(), std::string("line 1610 4245 1625 4245 c0")), 1) << "the mark's first dot";
    EXPECT_TRUE(canvas.printsWith("\"k3\" c0 lyric").size() == 1u) << "slot 12's fourth is cut, slot 26's is not";
    EXPECT_EQ(canvas.printsWith("print 1600 8635 \"k4\"").size(), 1u) << "slot 26's fifth, in the last row";
    const Lines barLines = [&] {
        Lines lines;
        for (const std::string& line : canvas.lines())
            if (line.starts_with("line ") && line.ends_with(" 2060 c0") != line.ends_with(" 6275 c0"))
                lines.push_back(line);
        return lines;
    }();
    EXPECT_EQ(barLines, (Lines{"line 3540 450 3540 2060 c0", "line 4540 4665 4540 6275 c0"}))
        << "bar 2 at slot 16 in the first row, bar 3 at slot 32 in the second";
}

// The current syllable among a cut column's hidden ones: the mark that there are more
// takes the current slot's red, and the syllables shown stay black.
TEST(PageRows, TheMarkOfHiddenSyllablesShowsTheCurrentOne)
{
    constexpr int kQuarter = 96;
    Song song = makeSong(100, kQuarter, 1, {{1, 12, 64, kQuarter}});
    LyricEvents column;
    for (int k = 0; k < 5; ++k)
        column.push_back({song.Lyrics().firstTick(12) + k, label('k', k)});
    song.Lyrics().setColumn(12, column);
    song.Current() = 12;
    FixedPage page;
    page.songLength = 100;
    page.first = 10;
    page.pageRows = 2;
    for (const std::size_t part : {std::size_t{1}, std::size_t{3}}) {
        song.Sheet.CurrentPart = part;
        RecordingCanvas canvas;
        ScoreDrawer(song, canvas, page).RedrawPage();
        const bool hidden = part >= 2;
        EXPECT_EQ(canvas.printsWith("print 1600 3730 \"k1\" c12 lyric").size(), hidden ? 0u : 1u) << part;
        EXPECT_EQ(std::ranges::count(canvas.lines(), std::string("line 1610 4245 1625 4245 c12")), hidden ? 1 : 0) << part;
    }
}

} // namespace
} // namespace tw
