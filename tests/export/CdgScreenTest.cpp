// The indexed picture the encoder is given: pixels, fills, the border ring and the palette.
#include "export/CdgScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tw::cdg {
namespace {

// Writes to an indexed picture and reads it back through single pixels, the border index and the
// palette, often probing both sides of an edge so that an off-by-one shows. Rectangles are clipped
// to the picture, while a single point or a colour index out of range throws. Where nothing may
// change, whole screens are compared instead of single pixels. Each test builds its own screens,
// so their order does not matter.
TEST(CdgScreen, StartsAsAPlayerClearedToColourZero)
{
    const CdgScreen screen;
    EXPECT_EQ(screen.pixel(0, 0), 0);
    EXPECT_EQ(screen.pixel(299, 215), 0);
    EXPECT_EQ(screen.border(), 0);
    for (const CdgColour& colour : screen.palette())
        EXPECT_EQ(colour, CdgColour{});
}

TEST(CdgScreen, PixelsAndFillsStayOnTheScreen)
{
    CdgScreen screen;
    screen.setPixel(0, 0, 1);
    screen.setPixel(299, 215, 15);
    EXPECT_EQ(screen.pixel(0, 0), 1);
    EXPECT_EQ(screen.pixel(299, 215), 15);
    EXPECT_EQ(screen.pixel(1, 0), 0);

    // Clipped at the top left corner: columns 0-6, rows 0-16 are left of the rectangle.
    screen.fillRect(-3, -3, 10, 20, 4);
    EXPECT_EQ(screen.pixel(0, 0), 4);
    EXPECT_EQ(screen.pixel(6, 16), 4);
    EXPECT_EQ(screen.pixel(7, 16), 0);
    EXPECT_EQ(screen.pixel(6, 17), 0);
    // A rectangle reaching far past the bottom right corner, and empty ones.
    screen.fillRect(290, 210, 1 << 30, 1 << 30, 9);
    // The far edges, 290 + 2^30 and 210 + 2^30, still fit a 32-bit int. Column 289 lies just left
    // of the rectangle and keeps 0.
    EXPECT_EQ(screen.pixel(299, 215), 9);
    EXPECT_EQ(screen.pixel(289, 215), 0);
    // No width, a negative width and a start beyond column 299 must all draw nothing.
    const CdgScreen before = screen;
    screen.fillRect(10, 10, 0, 5, 3);
    screen.fillRect(10, 10, -4, 5, 3);
    screen.fillRect(400, 10, 5, 5, 3);
    EXPECT_EQ(screen, before);

    screen.fill(6);
    EXPECT_EQ(screen.pixel(0, 0), 6);
    EXPECT_EQ(screen.pixel(150, 100), 6);
    EXPECT_EQ(screen.pixel(299, 215), 6);
    EXPECT_EQ(screen.border(), 0) << "a fill leaves the border index";
}

TEST(CdgScreen, TheBorderFillsTheRingOfTilesOnly)
{
    CdgScreen screen;
    screen.setBorder(5);
    EXPECT_EQ(screen.border(), 5);
    struct Point {
        int x;
        int y;
        bool inRing;
    };
    // Tiles are 6 by 12 pixels, so the ring covers x 0-5 and 294-299, y 0-11 and 204-215. The last
    // five points sit just inside it or at the centre.
    const Point points[] = {
        {0, 0, true}, {5, 100, true}, {150, 11, true}, {294, 100, true}, {299, 215, true}, {150, 204, true},
        {6, 12, false}, {293, 203, false}, {150, 100, false}, {6, 203, false}, {293, 12, false},
    };
    for (const Point& p : points)
        EXPECT_EQ(screen.pixel(p.x, p.y), p.inRing ? 5 : 0) << p.x << ',' << p.y;
    // Takes the tile column first, then the row: 49 is the last column, 17 the last row.
    EXPECT_TRUE(CdgScreen::inBorder(0, 7));
    EXPECT_TRUE(CdgScreen::inBorder(49, 7));
    EXPECT_TRUE(CdgScreen::inBorder(20, 17));
    EXPECT_FALSE(CdgScreen::inBorder(1, 1));
    EXPECT_FALSE(CdgScreen::inBorder(48, 16));
}

TEST(CdgScreen, PointsOffTheScreenAndIndicesAboveFifteenAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(CdgScreen&)> call;
    };
    // Each call breaks one limit and keeps its other arguments in range, so the throw can only
    // come from that limit.
    const Case cases[] = {
        {"x below 0", [](CdgScreen& s) { (void)s.pixel(-1, 0); }},
        {"x past the right", [](CdgScreen& s) { (void)s.pixel(300, 0); }},
        {"y past the bottom", [](CdgScreen& s) { s.setPixel(0, 216, 1); }},
        {"pixel index", [](CdgScreen& s) { s.setPixel(0, 0, 16); }},
        {"fill index", [](CdgScreen& s) { s.fill(16); }},
        {"rectangle index", [](CdgScreen& s) { s.fillRect(0, 0, 1, 1, 200); }},
        {"border index", [](CdgScreen& s) { s.setBorder(16); }},
        {"palette index", [](CdgScreen& s) { s.setColour(16, {}); }},
        {"palette index read", [](CdgScreen& s) { (void)s.colour(-1); }},
        {"red", [](CdgScreen& s) { s.setColour(0, {16, 0, 0}); }},
        {"blue", [](CdgScreen& s) { s.setColour(0, {0, 0, 16}); }},
    };
    for (const Case& c : cases) {
        CdgScreen screen;
        EXPECT_THROW(c.call(screen), std::out_of_range) << c.what;
        EXPECT_EQ(screen, CdgScreen{}) << c.what << ": a refused call changes nothing";
    }
}

// Three channels of 0-15 give the twelve bits; three different values would expose swapped
// channels.
TEST(CdgScreen, ThePaletteHoldsTwelveBitColours)
{
    CdgScreen screen;
    screen.setColour(15, {15, 8, 1});
    EXPECT_EQ(screen.colour(15), (CdgColour{15, 8, 1}));
    EXPECT_EQ(screen.palette()[15], (CdgColour{15, 8, 1}));
    // Equality must see the palette, or comparing screens would miss a wrong colour.
    EXPECT_NE(screen, CdgScreen{});
}

} // namespace
} // namespace tw::cdg
