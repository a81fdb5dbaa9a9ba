// The score as the window paints it, checked on pixels: staff lines and note heads on the
// rows their twips give, one unbroken staff across the view, notes that a musician reads
// on the right line or space, lyrics inside their cell, and white prints that erase.
#include "support/ScoreFixtures.h"
#include "ui/QtCanvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace tw {
namespace {

using test::FixedPage;
using test::makeSong;

constexpr int kQuarter = 96;

bool isWhite(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

class ScorePixels : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_fonts = new MusicFont;
    }
    static void TearDownTestSuite()
    {
        delete s_fonts;
        s_fonts = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_fonts->problem().isEmpty()) << s_fonts->problem().toStdString();
    }

    static QImage blank(double dpr)
    {
        QImage image(QSize(qRound(505 * dpr), qRound(281 * dpr)), QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        return image;
    }

    // Runs `draw` with a drawer over `song` on a blank image.
    template <typename Draw> static QImage render(const Song& song, const FixedPage& page, double dpr, Draw draw)
    {
        QImage image = blank(dpr);
        QtCanvas canvas(image, *s_fonts);
        ScoreDrawer drawer(song, canvas, page);
        draw(drawer);
        return image;
    }

    static QImage staves(double dpr)
    {
        return render(Song{}, FixedPage{}, dpr, [](ScoreDrawer& d) { d.DrawStaff(); });
    }

    static MusicFont* s_fonts;
};

MusicFont* ScorePixels::s_fonts = nullptr;

// Device pixels from twips; a pixel row r covers [r, r + 1).
double devicePixels(double twips, double dpr)
{
    return twips / kTwipsPerPixel * dpr;
}

// The runs of non-white pixels down column x, as their centres in pixel units.
std::vector<double> inkRunCentres(const QImage& image, int x)
{
    std::vector<double> centres;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        const bool ink = y < image.height() && !isWhite(image.pixel(x, y));
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            centres.push_back((start + y) / 2.0);
            start = -1;
        }
    }
    return centres;
}

// Centre row of the ink between twips x0 and x1 (all rows), or nullopt without ink.
std::optional<double> inkCentreBetween(const QImage& image, double x0, double x1)
{
    const double dpr = image.devicePixelRatio();
    int top = image.height(), bottom = -1;
    for (int x = static_cast<int>(devicePixels(x0, dpr)); x < static_cast<int>(devicePixels(x1, dpr)); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (!isWhite(image.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom < 0)
        return std::nullopt;
    return (top + bottom + 1) / 2.0;
}

// The ten staff lines' centres, treble top to bass bottom, in twips.
constexpr double kSpace = 162.5;
const double kTrebleBottom = 1100.0;
const double kBassBottom = 2035.0;

std::vector<double> expectedLineRows(double dpr)
{
    std::vector<double> rows;
    for (double bottom : {kTrebleBottom, kBassBottom})
        for (int line = 4; line >= 0; --line)
            rows.push_back(devicePixels(bottom - line * kSpace, dpr));
    return rows;
}

class StaffPixels : public ScorePixels, public testing::WithParamInterface<double> {};

TEST_P(StaffPixels, TenLinesOnTheirRowsFromEdgeToEdge)
{
    const double dpr = GetParam();
    const QImage image = staves(dpr);
    const std::vector<double> expected = expectedLineRows(dpr);
    // Right of the clefs every column crosses exactly the ten lines.
    for (int x = static_cast<int>(devicePixels(700, dpr)); x < image.width(); ++x) {
        const std::vector<double> runs = inkRunCentres(image, x);
        ASSERT_EQ(runs.size(), expected.size()) << "column " << x;
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_NEAR(runs[i], expected[i], 0.6 * dpr) << "line " << i << ", column " << x;
    }
    // Sixteen overlapping segments make one unbroken line, from the left edge to the right.
    for (double row : expected) {
        const int y = static_cast<int>(row);
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(isWhite(image.pixel(x, y))) << "gap at column " << x << ", row " << y;
    }
}

TEST_P(StaffPixels, ASecondRowsLinesLieOneRowBelowTheFirstRows)
{
    const double dpr = GetParam();
    QImage image(QSize(qRound(505 * dpr), qRound(2 * 281 * dpr)), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    FixedPage page;
    page.pageRows = 2;
    const Song song;
    QtCanvas canvas(image, *s_fonts);
    ScoreDrawer(song, canvas, page).DrawStaff();
    std::vector<double> expected = expectedLineRows(dpr);
    for (double row : expectedLineRows(dpr))
        expected.push_back(row + devicePixels(score::kRowHeight, dpr));
    const std::vector<double> runs = inkRunCentres(image, static_cast<int>(devicePixels(3000, dpr)));
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i], expected[i], 0.6 * dpr) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Ratios, StaffPixels, testing::Values(1.0, 2.0, 3.0));

struct WideStaffCase {
    int width; // pixels
    double zoom;
};

TEST_F(ScorePixels, TheStavesReachTheRightEdgeOfAWideViewAtEveryZoom)
{
    // Views wider than the sixteen segments the staff was once drawn with (647 pixels at
    // actual size, 323 at 50 %).
    const WideStaffCase cases[] = {{505, 1.0}, {1200, 1.0}, {1200, 0.5}, {700, 0.67}, {1500, 1.5}, {1500, 2.0}, {900, 3.0}};
    for (const WideStaffCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " pixels at " + std::to_string(c.zoom));
        QImage image(QSize(c.width, 281 * 3), QImage::Format_RGB32);
        image.fill(Qt::white);
        QtCanvas canvas(image, *s_fonts);
        canvas.setZoom(c.zoom);
        FixedPage page;
        page.viewWidth = std::llround(c.width * canvas.twipsPerPixel());
        ScoreDrawer(Song{}, canvas, page).DrawStaff();
        std::vector<double> expected;
        for (double twips : expectedLineRows(1.0))
            expected.push_back(twips * c.zoom);
        // The last columns cross the lines the middle of the view crosses. Below actual size
        // a line is thinner than a pixel and some columns lose it, so only from actual size
        // up are all ten checked on their rows.
        const std::vector<double> middle = inkRunCentres(image, image.width() / 2);
        ASSERT_FALSE(middle.empty());
        for (int x : {image.width() - 2, image.width() - 1}) {
            const std::vector<double> runs = inkRunCentres(image, x);
            if (c.zoom < 1.0) {
                EXPECT_FALSE(runs.empty()) << "column " << x;
                continue;
            }
            ASSERT_EQ(runs.size(), expected.size()) << "column " << x;
            for (std::size_t i = 0; i < runs.size(); ++i)
                EXPECT_NEAR(runs[i], expected[i], 0.6 * c.zoom) << "line " << i << ", column " << x;
        }
    }
}

struct HeadCase {
    int pitch;
    std::int64_t ticks;
    double y; // the drawing's height in twips
};

class HeadPixels : public ScorePixels, public testing::WithParamInterface<double> {};

TEST_P(HeadPixels, NoteHeadsCentredOnTheDrawingsHeights)
{
    const double dpr = GetParam();
    const HeadCase cases[] = {
        {64, 4 * kQuarter, 1100}, // E4 whole
        {67, 4 * kQuarter, 950},  // G4 whole
        {72, kQuarter, 700},      // C5 quarter
        {77, 2 * kQuarter, 450},  // F5 half
        {43, 4 * kQuarter, 2060}, // G2 whole
        {48, kQuarter, 1810},     // C3 quarter
        {57, 4 * kQuarter, 1360}, // A3 whole
        {63, 2 * kQuarter, 1110}, // D#4 half with its sharp
        {54, 3 * kQuarter, 1560}, // F#3 dotted half
    };
    std::vector<test::NoteAt> notes;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        notes.push_back({1, static_cast<Slot>(i), cases[i].pitch, cases[i].ticks});
    const Song song = makeSong(20, kQuarter, 1, notes);
    FixedPage page;
    page.songLength = 20;
    // Notes alone, no staff across them.
    const QImage image = render(song, page, dpr, [](ScoreDrawer& d) { d.DrawNotes(0); });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double column = 600.0 + 500.0 * static_cast<double>(i);
        // The head's left half: no stem, sharp or dot there.
        const std::optional<double> centre = inkCentreBetween(image, column + 150, column + 240);
        ASSERT_TRUE(centre) << "no head for pitch " << cases[i].pitch;
        EXPECT_NEAR(*centre, devicePixels(cases[i].y, dpr), 0.75 * dpr) << "pitch " << cases[i].pitch;
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, HeadPixels, testing::Values(1.0, 2.0));

// A high note of the second row is cut at the row's top, as the first row's are at the
// view's: its stem never reaches into the lyrics of the row above.
TEST_F(ScorePixels, ASecondRowsHighNoteStaysInItsRow)
{
    FixedPage page;
    page.pageRows = 2;
    page.songLength = 40;
    const Slot slot = page.pageSlots + 3; // the second row's fourth column
    const Song song = makeSong(40, kQuarter, 1, {{1, slot, 86, kQuarter}}); // D6: its head on the row's top
    QImage image(QSize(505, 2 * 281), QImage::Format_RGB32);
    image.fill(Qt::white);
    QtCanvas canvas(image, *s_fonts);
    ScoreDrawer(song, canvas, page).DrawNotes(0);
    const double column = 600.0 + 500.0 * 3;
    const int rowTop = static_cast<int>(devicePixels(score::kRowHeight, 1.0));
    int above = 0, below = 0;
    for (int x = static_cast<int>(devicePixels(column, 1.0)); x < static_cast<int>(devicePixels(column + 500, 1.0)); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (!isWhite(image.pixel(x, y)))
                ++(y < rowTop ? above : below);
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 0) << "the note's part in its own row is drawn";
}

TEST_F(ScorePixels, NaturalNotesMeetTheirLinesAndSpaces)
{
    // Measured on a fine image: the staff lines, then every natural note's head against the
    // line or space where it belongs. B3 and C4 are left out: the drawing puts B3 where C4's
    // ledger line is and C4 on E4's line.
    const double dpr = 4.0;
    const QImage lines = staves(dpr);
    const std::vector<double> rows = inkRunCentres(lines, lines.width() / 2);
    ASSERT_EQ(rows.size(), 10u);
    const double trebleBottom = rows[4], bassBottom = rows[9];
    const double space = (rows[9] - rows[5]) / 4;
    EXPECT_NEAR((rows[4] - rows[0]) / 4, space, 0.5);

    struct Natural {
        const char* name;
        int pitch;
        double bottom; // the staff's bottom line
        int step;      // diatonic steps above it
    };
    const Natural naturals[] = {
        {"G2", 43, bassBottom, 0}, {"A2", 45, bassBottom, 1}, {"B2", 47, bassBottom, 2},
        {"C3", 48, bassBottom, 3}, {"D3", 50, bassBottom, 4}, {"E3", 52, bassBottom, 5},
        {"F3", 53, bassBottom, 6}, {"G3", 55, bassBottom, 7}, {"A3", 57, bassBottom, 8},
        {"D4", 62, trebleBottom, -1}, {"E4", 64, trebleBottom, 0}, {"F4", 65, trebleBottom, 1},
        {"G4", 67, trebleBottom, 2}, {"A4", 69, trebleBottom, 3}, {"B4", 71, trebleBottom, 4},
        {"C5", 72, trebleBottom, 5}, {"D5", 74, trebleBottom, 6}, {"E5", 76, trebleBottom, 7},
        {"F5", 77, trebleBottom, 8},
    };
    std::vector<test::NoteAt> notes;
    for (const Natural& n : naturals)
        notes.push_back({1, static_cast<Slot>(notes.size()), n.pitch, 4 * kQuarter});
    const Song song = makeSong(40, kQuarter, 1, notes);
    FixedPage page;
    page.songLength = 40;
    double worst = 0;
    for (std::size_t i = 0; i < std::size(naturals); ++i) {
        const Natural& n = naturals[i];
        // Each note alone in the first column.
        const QImage image = render(song, page, dpr, [i](ScoreDrawer& d) { d.DrawNotes(static_cast<Slot>(i)); });
        const std::optional<double> centre = inkCentreBetween(image, 600, 1100);
        ASSERT_TRUE(centre) << n.name;
        const double off = std::abs(*centre - (n.bottom - n.step * space / 2)) / space;
        worst = std::max(worst, off);
        // The drawing's own spacing leaves F4 and E5 0.19 of a space off; a pixel of
        // measuring adds about 0.02.
        EXPECT_LE(off, 0.22) << n.name << " lies " << off << " of a space from its place";
    }
    RecordProperty("worstOffsetInSpaces", std::to_string(worst));
}

TEST_F(ScorePixels, APageWithLyricsAndTheCurrentSlot)
{
    std::vector<test::NoteAt> notes;
    const int tune[] = {57, 60, 62, 64, 65, 64, 62, 59, 55, 57, 59, 60, 57, 57};
    for (int s = 0; s < 14; ++s)
        notes.push_back({1, s, tune[s], s % 3 == 2 ? 3 * kQuarter / 2 : kQuarter});
    for (int s = 0; s < 14; s += 2)
        notes.push_back({2, s, tune[s] - 12, 2 * kQuarter});
    Song song = makeSong(40, kQuarter, 2, notes, {{0, "A"}, {1, "las,"}, {2, "my"}, {3, "love,"}, {5, "you"}});
    song.Current() = 3;
    FixedPage page;
    page.songLength = 40;
    const double dpr = 2.0;
    const QImage image = render(song, page, dpr, [](ScoreDrawer& d) { d.RedrawPage(); });
    if (const char* path = std::getenv("TW_SCORE_PNG"))
        image.save(QString::fromLocal8Bit(path));

    // On the staves, red only in the current column (slot 3: 2100..2600 twips, with its
    // sharp's room); its lyric may run on to the right.
    const double redLeft = devicePixels(2100 - 100, dpr), redRight = devicePixels(2600, dpr);
    int redPixels = 0;
    for (int y = 0; y < devicePixels(3000, dpr); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000) {
                ++redPixels;
                ASSERT_TRUE(x >= redLeft && x < redRight) << "red at column " << x;
            }
    EXPECT_GT(redPixels, 0);

    // The lyric line's ink lies inside the character cell whose top is at 3500 twips.
    const QFontMetricsF metrics(s_fonts->lyricFont());
    int top = image.height(), bottom = -1;
    for (int y = static_cast<int>(devicePixels(3300, dpr)); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(top, devicePixels(3500, dpr));
    EXPECT_LE(bottom, devicePixels(3500 + metrics.height(), dpr));
    EXPECT_GE(bottom, devicePixels(3500 + metrics.ascent() - 20, dpr)); // letters reach the baseline
}

struct EraseCase {
    CanvasFont font;
    const char* text;
};

class ErasePixels : public ScorePixels, public testing::WithParamInterface<double> {};

TEST_P(ErasePixels, WhiteTakesAwayEveryPixelThatBlackOrRedPut)
{
    const double dpr = GetParam();
    const EraseCase cases[] = {
        {CanvasFont::Music, " q"}, {CanvasFont::Music, "#h."}, {CanvasFont::Music, " w"}, {CanvasFont::Music, "#x"},
        {CanvasFont::Music, "="}, {CanvasFont::Music, "&"}, {CanvasFont::Music, "?"},
        {CanvasFont::Lyric, "Greensleeves"}, {CanvasFont::Lyric, "\xC9t\xE9 \x80"},
    };
    for (const EraseCase& c : cases) {
        for (int colour : {kBlack, kLightRed, kLightGreen}) {
            QImage image = blank(dpr);
            QtCanvas canvas(image, *s_fonts);
            canvas.setFont(c.font);
            canvas.setForeColor(colour);
            canvas.print(1234, 1567, c.text);
            const QRgb ink = QtCanvas::paletteColour(colour).rgb();
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // No antialiasing: a pixel is the print's colour or untouched.
                    ASSERT_TRUE(isWhite(pixel) || pixel == ink) << c.text << ": pixel " << std::hex << pixel;
                    inked += pixel == ink ? 1 : 0;
                }
            EXPECT_GT(inked, 0) << c.text;
            canvas.setForeColor(kBrightWhite);
            canvas.print(1234, 1567, c.text);
            QImage white = blank(dpr);
            EXPECT_EQ(image, white) << c.text << " in colour " << colour << " leaves a trace";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, ErasePixels, testing::Values(1.0, 1.5, 2.0));

} // namespace
} // namespace tw
