// What the score drawing prints, recorded call by call: the staves and clefs, note heights
// and glyphs, where a page stops, single slots, the lyric font and the current-slot mark.
#include "support/RecordingCanvas.h"
#include "support/ScoreFixtures.h"

#include "model/Failure.h"
#include "score/ScoreDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tw {
namespace {

using test::FixedPage;
using test::makeSong;
using test::RecordingCanvas;
using Lines = std::vector<std::string>;

// Used both as the songs' division and as a note length, so a note of kQuarter ticks lasts exactly
// one quarter and prints as " q"; twice that gives " h" and three times gives " h.".
constexpr int kQuarter = 96; // ticks per quarter note in these songs

// Builds the line the canvas is expected to record for one print, so its spacing and quotes must
// match the canvas's own text exactly. For example, print(600, 1100, " q") gives: print 600 1100 "
// q" c0 music. The searches for "\"=\"" and " c12 " further down rely on the same layout.
std::string print(std::int64_t x, int y, const std::string& text, int colour = kBlack,
    const char* font = "music")
{
    return "print " + std::to_string(x) + " " + std::to_string(y) + " \"" + text + "\" c" + std::to_string(colour) +
        " " + font;
}

// A song, a page over it and a recording canvas, with the drawer between them.
struct Scene {
    Song song;
    FixedPage page;
    RecordingCanvas canvas;

    // The page's song length is given separately from the song, so a test can make it shorter than
    // the grid of slots the song really holds.
    explicit Scene(Song s, Slot songLength) : song(std::move(s)) { page.songLength = songLength; }
    // Makes a new drawer at each call, over this scene's own song, canvas and page. Tests can
    // therefore change those members after construction and before drawing, and the scene must
    // outlive the drawer.
    ScoreDrawer drawer() { return ScoreDrawer(song, canvas, page); }
};

// --- Staves -------------------------------------------------------------------------------

// With the recording canvas's 400 twips a character the segments start every 350 twips, and
// 22 of them reach the right edge of a view of the starting width (7575 twips).
constexpr std::size_t kSegmentsAcross = 22;
// Comes to 46. In a full redraw the clear is recorded at index 0, so the staff prints fill indices
// 1 to 46 and the first note follows at 47.
constexpr std::size_t kStaffPrints = 2 * kSegmentsAcross + 2; // both staves and their clefs

TEST(DrawStaff, OverlappingSegmentsToTheViewsRightEdgeThenTheClefs)
{
    Scene scene(Song{}, 0);
    // Widths that are not a whole number of twips per character: each segment's x must
    // come from the width of i characters, not from i times the width of one.
    scene.canvas.setWidths([](const std::string& text, CanvasFont) {
        // Rounding happens once, on the whole text. Twelve characters measure 7838 twips, whereas
        // twelve times the rounded single width of 653 is 7836, so the x expected for i = 12 is
        // 7838 - 600 = 7238 and a drawer that multiplies would miss it by 2.
        return static_cast<int>(std::lround(653.2 * static_cast<double>(text.size())));
    });
    scene.drawer().DrawStaff();

    // The thirteenth segment, at 7842 twips, is the first whose ink reaches 7575.
    Lines expected;
    for (int y : {1000, 2000}) {
        expected.push_back(print(0, y, "="));
        for (int i = 1; i <= 12; ++i)
            expected.push_back(print(std::lround(653.2 * i) - 50 * i, y, "="));
    }
    // Both clefs come after both staves, and the bass clef sits 15 twips below its staff's own y.
    expected.push_back(print(0, 1000, "&"));
    expected.push_back(print(0, 2015, "?"));
    EXPECT_EQ(scene.canvas.lines(), expected);
}

struct StaffWidthCase {
    std::int64_t viewWidth; // twips
    std::size_t segments;   // per staff, 350 twips apart and 400 wide
};

TEST(DrawStaff, SegmentsReachTheRightEdgeOfAViewOfAnyWidthAndStopThere)
{
    // The pairs 400/401 and 750/751 sit on either side of a segment's end: one segment covers 400
    // twips and two cover 350 + 400 = 750, so one twip more needs another segment. A view of width
    // 0 still gets one.
    const StaffWidthCase cases[] = {
        {7575, kSegmentsAcross}, // the starting view
        {0, 1}, {400, 1}, {401, 2}, {750, 2}, {751, 3},
        {9705, 28},              // 647 pixels, where sixteen segments of the music font ended
        {15150, 44},             // 1010 pixels at actual size, or 505 at 50 %
        {57600, 165},            // a 1920-pixel screen at 50 %
    };
    for (const StaffWidthCase& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.viewWidth) + " twips");
        Scene scene(Song{}, 0);
        scene.page.viewWidth = c.viewWidth;
        scene.drawer().DrawStaff();
        // Filtering on the staff glyph drops the clefs and leaves the upper staff's segments
        // first, then the lower staff's, which is why the index below is staff * c.segments + i.
        const Lines segments = scene.canvas.printsWith("\"=\"");
        ASSERT_EQ(segments.size(), 2 * c.segments);
        for (std::size_t staff = 0; staff < 2; ++staff) {
            const int y = staff == 0 ? 1000 : 2000;
            for (std::size_t i = 0; i < c.segments; ++i)
                EXPECT_EQ(segments[staff * c.segments + i], print(350 * static_cast<std::int64_t>(i), y, "="));
        }
        // The last segment's ink reaches the edge; the one before it did not.
        const std::int64_t lastEnd = 350 * static_cast<std::int64_t>(c.segments - 1) + 400;
        EXPECT_GE(lastEnd, c.viewWidth);
        // The maximum is there for the view of width 0: its single segment gives 400 - 350 = 50,
        // which is not below 0 but is below the 400 twips that one segment always covers.
        EXPECT_LT(lastEnd - 350, std::max<std::int64_t>(c.viewWidth, 400));
    }
}

// With a glyph of 10 twips and an overlap of 50, each further segment would start 40 twips to the
// left of the last, so a loop waiting to reach the right edge would never finish. One segment per
// staff is expected instead.
TEST(DrawStaff, AStaffGlyphNoWiderThanTheOverlapStillEnds)
{
    Scene scene(Song{}, 0);
    scene.canvas.setWidths([](const std::string& text, CanvasFont) { return static_cast<int>(10 * text.size()); });
    scene.drawer().DrawStaff();
    EXPECT_EQ(scene.canvas.printsWith("\"=\"").size(), 2u);
}

// --- Heights and glyphs --------------------------------------------------------------------

struct HeightCase {
    const char* name;
    int pitch;
    int height;
};

// Smaller heights are higher on the page. The naturals here from D4 up fit 1300 - 50 * (pitch -
// 60), and those below C4 fit 1810 - 50 * (pitch - 48). A#3 and D#4 fit 1810 - 50 * (pitch - 49),
// so D#4 is 1810 - 700 = 1110. C4 and C#4 fit none of these and have fixed values of their own,
// which must be kept.
const HeightCase kHeights[] = {
    {"C4", 60, 1100}, {"C#4", 61, 1300}, {"D4", 62, 1200}, {"D#4", 63, 1110}, {"E4", 64, 1100},
    {"G4", 67, 950}, {"C5", 72, 700}, {"B3", 59, 1260}, {"A#3", 58, 1360}, {"C3", 48, 1810},
    {"G2", 43, 2060},
};

TEST(NoteHeight, TheDrawingsHeightsWithTheirQuirks)
{
    for (const HeightCase& c : kHeights)
        EXPECT_EQ(NoteHeight(c.pitch, 0), c.height) << c.name;
}

TEST(NoteHeight, OneOctaveUpDrawsEachNoteWhereTheOctaveAboveWas)
{
    // After one Transpose Up (k = -1) a note sits where the note an octave higher sat.
    for (const HeightCase& c : kHeights)
        EXPECT_EQ(NoteHeight(c.pitch - 12, -1), c.height) << c.name << " an octave down";
    EXPECT_EQ(NoteHeight(60, -1), 700);  // C4 where C5 was
    EXPECT_EQ(NoteHeight(49, -1), 1300); // C#3 takes the treble formula's exception
    // With this shift pitch 61 counts as 73, so the sharps' formula 1810 - 50 * (73 - 49) becomes
    // 61 - 37 here, giving 610.
    EXPECT_EQ(NoteHeight(61, -1), 1810 - 50 * (61 - 37));
}

TEST(NoteHeight, EveryShiftMovesTheWholeKeyboardByOctaves)
{
    for (int k = -3; k <= 3; ++k) {
        for (int p = 0; p <= 127; ++p) {
            // The unshifted partner must itself be a MIDI pitch, 0 to 127. Pitch 120 with shift -1
            // would be compared with 132, so that pair is skipped.
            if (p - 12 * k >= 0 && p - 12 * k <= 127) {
                ASSERT_EQ(NoteHeight(p, k), NoteHeight(p - 12 * k, 0)) << "pitch " << p << " shift " << k;
            }
        }
    }
}

TEST(NoteHeight, AShiftBeyondReachIsARunTimeFailure)
{
    // Twelve semitones times 400,000,000 is 4.8 billion, more than a 32-bit int can hold. The
    // shift has to be reported as a failure, not wrapped round into some plausible height.
    EXPECT_THROW(NoteHeight(60, 400'000'000), RuntimeFailure);
}

struct GlyphCase {
    std::int64_t ticks; // at division 480
    const char* natural;
};

// Each bound belongs to the shorter glyph: 600 ticks is 1.25 quarters and still " q", while 601 is
// already " q.". The last case, 2 to the power 40, has to survive as a 64-bit count.
TEST(NoteGlyph, LengthBoundsInQuarterNotes)
{
    // The bounds 0.09375, 0.1875, 1.25, 1.75, 2.5 and 3.5 quarter notes are 45, 90, 600,
    // 840, 1200 and 1680 ticks at 480: just below, at and just above each.
    const GlyphCase cases[] = {
        {0, " x"}, {44, " x"}, {45, " x"}, {46, " e"},
        {89, " e"}, {90, " e"}, {91, " q"},
        {599, " q"}, {600, " q"}, {601, " q."},
        {839, " q."}, {840, " q."}, {841, " h"},
        {1199, " h"}, {1200, " h"}, {1201, " h."},
        {1679, " h."}, {1680, " h."}, {1681, " w"},
        {std::int64_t{1} << 40, " w"},
    };
    for (const GlyphCase& c : cases) {
        EXPECT_EQ(NoteGlyph(60, c.ticks, 480), c.natural) << c.ticks << " ticks";
        std::string sharp = c.natural;
        // The first character of each glyph text is the accidental's place, blank for a natural,
        // so replacing it turns the natural's expected text into the sharp's.
        sharp[0] = '#';
        EXPECT_EQ(NoteGlyph(61, c.ticks, 480), sharp) << c.ticks << " ticks, sharp";
    }
}

TEST(NoteGlyph, TheLengthIsARealQuotient)
{
    // 1.3 quarter notes: integer division would say 1 and give a plain quarter.
    EXPECT_EQ(NoteGlyph(60, 13, 10), " q.");
    // 3/32 and the bound 0.09375 are both exact in binary floating point, so this tests the bound
    // itself without rounding noise.
    EXPECT_EQ(NoteGlyph(60, 3, 32), " x");  // exactly 0.09375
    EXPECT_EQ(NoteGlyph(60, 7, 64), " e");  // 0.109375
}

TEST(NoteGlyph, EverySharpPitchClassTakesTheSharpSign)
{
    for (int p = 48; p < 60; ++p) {
        const bool sharp = p % 12 == 1 || p % 12 == 3 || p % 12 == 6 || p % 12 == 8 || p % 12 == 10;
        EXPECT_EQ(NoteGlyph(p, kQuarter, kQuarter)[0], sharp ? '#' : ' ') << "pitch " << p;
    }
}

TEST(NoteGlyph, DivisionZeroIsARunTimeFailure)
{
    EXPECT_THROW(NoteGlyph(60, 96, 0), RuntimeFailure);
}

// The column is 600 + 500 * (slot - first) with no clamping: slot 2 on a page starting at 10 gives
// 600 - 4000 = -3400, left of the view.
TEST(SlotX, ColumnsOf500TwipsFrom600)
{
    EXPECT_EQ(SlotX(0, 0), 600);
    EXPECT_EQ(SlotX(13, 0), 7100);
    EXPECT_EQ(SlotX(40, 36), 2600);
    EXPECT_EQ(SlotX(2, 10), -3400);
}

// --- DrawNotes -----------------------------------------------------------------------------

TEST(DrawNotes, EveryNoteOfEverySlotInTrackAndSlotOrder)
{
    Scene scene(makeSong(30, kQuarter, 2,
                    {{1, 3, 64, kQuarter}, {1, 3, 67, 2 * kQuarter}, {1, 5, 61, 3 * kQuarter}, {2, 4, 43, kQuarter}}),
        30);
    scene.drawer().DrawNotes(2);
    // Track comes before slot in the order: track 2's note in slot 4 is printed after track 1's
    // note in slot 5. Notes sharing a slot keep the order in which they were added.
    EXPECT_EQ(scene.canvas.lines(), (Lines{
                                        print(1100, 1100, " q"),
                                        print(1100, 950, " h"),
                                        print(2100, 1300, "#h."),
                                        print(1600, 2060, " q"),
                                    }));
}

TEST(DrawNotes, ThePagesFirstSlotGoesInTheFirstColumnWhateverTheScrollBarSays)
{
    Scene scene(makeSong(30, kQuarter, 1, {{1, 20, 72, kQuarter}, {1, 19, 60, kQuarter}}), 30);
    // Differs from the 19 passed to DrawNotes on purpose. Were the column taken from the page,
    // slot 19 would land at 600 + 19 * 500 = 10100 instead of 600.
    scene.page.first = 0;
    scene.drawer().DrawNotes(19);
    EXPECT_EQ(scene.canvas.prints(), (Lines{print(600, 1100, " q"), print(1100, 700, " q")}));
}

TEST(DrawNotes, DrawsFourteenColumnsAndNoMore)
{
    std::vector<test::NoteAt> notes;
    for (Slot s = 0; s <= 20; ++s)
        notes.push_back({1, s, 64, kQuarter});
    // The song reaches slot 20, so slots 3 to 20 could be drawn; only the column limit cuts the
    // output off after slot 16.
    Scene scene(makeSong(20, kQuarter, 1, notes), 20);
    scene.drawer().DrawNotes(3);
    const Lines prints = scene.canvas.prints();
    ASSERT_EQ(prints.size(), 14u);
    EXPECT_EQ(prints.front(), print(600, 1100, " q"));
    EXPECT_EQ(prints.back(), print(600 + 13 * 500, 1100, " q"));
}

TEST(DrawNotes, StopsAtTheSongLength)
{
    // The grid holds slots the player does not count (a load that failed half way).
    std::vector<test::NoteAt> notes;
    for (Slot s = 0; s <= 12; ++s)
        notes.push_back({1, s, 64, kQuarter});
    // The grid runs to slot 12 but the page says 5. The length is the last slot's number and is
    // itself included, so starting at 2 leaves four slots.
    Scene scene(makeSong(12, kQuarter, 1, notes), 5);
    scene.drawer().DrawNotes(2);
    const Lines prints = scene.canvas.prints();
    ASSERT_EQ(prints.size(), 4u); // slots 2..5
    EXPECT_EQ(prints.back(), print(600 + 3 * 500, 1100, " q"));
}

TEST(DrawNotes, HiddenTracksAreLeftOutAndAbsentOnesStillDraw)
{
    Scene scene(makeSong(10, kQuarter, 3, {{1, 0, 60, kQuarter}, {2, 1, 62, kQuarter}, {3, 2, 64, kQuarter}}), 10);
    scene.song.TrackVisibility(1) = kTrackHidden;
    scene.song.TrackVisibility(2) = kTrackShown;
    // Only kTrackHidden suppresses a track's notes; an absent track is drawn like a shown one.
    scene.song.TrackVisibility(3) = kTrackAbsent;
    scene.drawer().DrawNotes(0);
    EXPECT_EQ(scene.canvas.prints(), (Lines{print(1100, 1200, " q"), print(1600, 1100, " q")}));
}

// The melody of a big arrangement may be its eighteenth track.
TEST(DrawNotes, EveryTrackIsDrawnHoweverManyTheSongHas)
{
    Scene scene(makeSong(10, kQuarter, 18, {{18, 0, 60, kQuarter}}), 10);
    scene.drawer().DrawNotes(0);
    EXPECT_EQ(scene.canvas.prints(), (Lines{print(600, 1100, " q")}));
}

TEST(DrawNotes, DrawsInTheColourThatIsSet)
{
    Scene scene(makeSong(10, kQuarter, 1, {{1, 0, 60, kQuarter}}), 10);
    scene.canvas.setForeColor(kLightGreen);
    scene.drawer().DrawNotes(0);
    EXPECT_EQ(scene.canvas.prints(), (Lines{print(600, 1100, " q", kLightGreen)}));
}

// The melody stands out in light blue on a black page, whether the page or one slot is drawn;
// a mark's own colour (red, green) covers the melody too.
TEST(DrawNotes, TheMelodysNotesInTheirOwnColourOnlyOverBlack)
{
    const struct {
        const char* what;
        int melody;
        int setColour;
        int otherColour, melodyColour;
    } cases[] = {
        {"melody track 2", 2, kBlack, kBlack, kLightBlue},
        {"no melody", 0, kBlack, kBlack, kBlack},
        {"the red mark", 2, kLightRed, kLightRed, kLightRed},
        {"playback's green", 2, kLightGreen, kLightGreen, kLightGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool wholePage : {true, false}) {
            SCOPED_TRACE(wholePage ? "DrawNotes" : "DrawSlot");
            Scene scene(makeSong(10, kQuarter, 3, {{1, 0, 60, kQuarter}, {2, 0, 72, kQuarter}, {3, 0, 67, kQuarter}},
                            {{0, "la"}}),
                10);
            // Tracks are numbered from 1, which leaves 0 free to mean that there is no melody.
            scene.song.MelodyTrack = c.melody;
            scene.canvas.setForeColor(c.setColour);
            wholePage ? scene.drawer().DrawNotes(0) : scene.drawer().DrawSlot(0);
            Lines expected{print(600, 1100, " q", c.otherColour), print(600, 700, " q", c.melodyColour),
                print(600, 950, " q", c.otherColour)};
            // Only DrawSlot prints the lyric as well, and in the colour the caller set, even when
            // the melody's note in the same slot was light blue.
            if (!wholePage)
                expected.push_back(print(600, 3500, "la", c.setColour, "lyric"));
            EXPECT_EQ(scene.canvas.prints(), expected);
            // Drawing the melody changes the canvas colour for a while, so it must be put back, or
            // the notes and lyrics that follow would turn light blue too.
            EXPECT_EQ(scene.canvas.foreColor(), c.setColour) << "the caller's colour afterwards";
        }
    }
}

TEST(DrawNotes, UsesTheOctaveShift)
{
    Scene scene(makeSong(10, kQuarter, 1, {{1, 0, 60, kQuarter}, {1, 1, 48, kQuarter}}), 10);
    // Shift -1 puts C4 at C5's height of 700 and C3 at C4's 1100.
    scene.song.OctaveShift = -1;
    scene.drawer().DrawNotes(0);
    EXPECT_EQ(scene.canvas.prints(), (Lines{print(600, 700, " q"), print(1100, 1100, " q")}));
}

TEST(DrawNotes, WhatAFailedLoadLeftStaysWithinItsBounds)
{
    // TrackCount names three tracks; the grid holds two, the second with slots 0..4 only.
    Song song = makeSong(20, kQuarter, 2, {{1, 6, 64, kQuarter}});
    // TrackList counts from 0, so this is track 2. Its slots now end at 4 although the song and
    // page go on to 20, so the drawer has to check each track's own slot count.
    song.TrackList[1].createSlots(4);
    song.TrackList[1].addNote(4, NoteRec{kQuarter, 0x90, 67});
    // Claims a third track with no entry in TrackList; the loop over tracks must also stop at the
    // end of the list.
    song.TrackCount = 3;
    Scene scene(std::move(song), 20);
    scene.drawer().DrawNotes(0);
    EXPECT_EQ(scene.canvas.prints(), (Lines{print(3600, 1100, " q"), print(2600, 950, " q")}));
}

TEST(DrawNotes, WithDivisionZeroNoNoteCanBeMeasuredAndNothingIsDrawn)
{
    Scene scene(makeSong(10, kQuarter, 1, {{1, 0, 60, kQuarter}}), 10);
    scene.song.Division = 0;
    EXPECT_NO_THROW(scene.drawer().DrawNotes(0));
    EXPECT_NO_THROW(scene.drawer().DrawSlot(0));
    // NoteGlyph throws for division zero, but that failure must not leave either drawing call.
    // DrawSlot prints no lyric here either, not even the empty one it would print for a slot
    // without text.
    EXPECT_TRUE(scene.canvas.prints().empty());
}

// --- DrawLyrics ----------------------------------------------------------------------------

TEST(DrawLyrics, EachSlotInTheLyricFontThenBackToTheMusicFont)
{
    Scene scene(makeSong(3, kQuarter, 1, {}, {{0, "Ah"}, {2, "men"}}), 3);
    scene.drawer().DrawLyrics(0);
    Lines expected;
    // Slots without text still print an empty string, and slot 3, the song's last, is included.
    // The font is switched and restored for each slot separately.
    const char* texts[] = {"Ah", "", "men", ""};
    for (int s = 0; s <= 3; ++s) {
        expected.push_back("font lyric");
        expected.push_back(print(600 + 500 * s, 3500, texts[s], kBlack, "lyric"));
        expected.push_back("font music");
    }
    EXPECT_EQ(scene.canvas.lines(), expected);
    EXPECT_EQ(scene.canvas.font(), CanvasFont::Music);
}

TEST(DrawLyrics, FourteenSlotsFromThePageStart)
{
    Scene scene(makeSong(100, kQuarter, 1, {}, {{9, "before"}, {10, "first"}, {23, "last"}, {24, "after"}}), 100);
    scene.drawer().DrawLyrics(10);
    const Lines prints = scene.canvas.prints();
    ASSERT_EQ(prints.size(), 14u);
    EXPECT_EQ(prints.front(), print(600, 3500, "first", kBlack, "lyric"));
    EXPECT_EQ(prints.back(), print(7100, 3500, "last", kBlack, "lyric"));
}

TEST(DrawLyrics, NothingBeyondTheSongLength)
{
    Scene scene(makeSong(5, kQuarter, 1, {}, {{5, "end"}}), 5);
    scene.drawer().DrawLyrics(4);
    EXPECT_EQ(scene.canvas.prints(),
        (Lines{print(600, 3500, "", kBlack, "lyric"), print(1100, 3500, "end", kBlack, "lyric")}));
}

TEST(DrawLyrics, BeforeAnyLoadThereIsNothingToDraw)
{
    // A length of 0 would still admit slot 0, because the last slot is included, so the drawer
    // must also notice that the song itself holds no slots.
    Scene scene(Song{}, 0);
    scene.drawer().DrawLyrics(0);
    EXPECT_TRUE(scene.canvas.lines().empty());
}

// --- DrawSlot ------------------------------------------------------------------------------

TEST(DrawSlot, NotesOfTheShownTracksThenTheLyricAtTheScrollBarsColumn)
{
    Scene scene(makeSong(40, kQuarter, 3,
                    {{1, 14, 64, kQuarter}, {2, 14, 67, kQuarter}, {3, 14, 72, kQuarter}, {3, 14, 76, kQuarter}},
                    {{14, "la"}}),
        40);
    scene.song.TrackVisibility(2) = kTrackHidden;
    // DrawSlot is given no page start and takes its column from here: (14 - 12) * 500 + 600 =
    // 1600. DrawNotes and DrawLyrics use their argument instead.
    scene.page.first = 12;
    scene.drawer().DrawSlot(14);
    EXPECT_EQ(scene.canvas.lines(), (Lines{
                                        print(1600, 1100, " q"),
                                        print(1600, 700, " q"),
                                        print(1600, 500, " q"),
                                        "font lyric",
                                        print(1600, 3500, "la", kBlack, "lyric"),
                                        "font music",
                                    }));
}

TEST(DrawSlot, OffThePageItsColumnStillComesFromTheScrollBar)
{
    Scene scene(makeSong(40, kQuarter, 1, {{1, 2, 64, kQuarter}, {1, 30, 64, kQuarter}}, {{2, "a"}, {30, "b"}}), 40);
    scene.page.first = 10;
    scene.drawer().DrawSlot(2);
    scene.drawer().DrawSlot(30);
    EXPECT_EQ(scene.canvas.prints(), (Lines{
                                         print(-3400, 1100, " q"),
                                         print(-3400, 3500, "a", kBlack, "lyric"),
                                         print(10600, 1100, " q"),
                                         print(10600, 3500, "b", kBlack, "lyric"),
                                     }));
}

TEST(DrawSlot, ASlotOutsideTheSongDrawsNothing)
{
    Scene scene(makeSong(10, kQuarter, 1, {{1, 10, 64, kQuarter}}), 10);
    // The last value would become 0, a valid slot, if it were cut down to 32 bits.
    for (Slot s : {Slot{-1}, Slot{11}, Slot{1} << 40})
        scene.drawer().DrawSlot(s);
    EXPECT_TRUE(scene.canvas.lines().empty());
    scene.drawer().DrawSlot(10);
    EXPECT_EQ(scene.canvas.prints().front(), print(5600, 1100, " q"));
}

TEST(DrawSlot, WithNothingLoadedDrawsNothing)
{
    Scene scene(Song{}, 0);
    scene.drawer().DrawSlot(0);
    EXPECT_TRUE(scene.canvas.lines().empty());
}

// --- RedrawPage ----------------------------------------------------------------------------

TEST(RedrawPage, ClearStavesNotesLyricsThenTheCurrentSlotInRed)
{
    Scene scene(makeSong(20, kQuarter, 1, {{1, 1, 64, kQuarter}}, {{1, "hey"}}), 20);
    scene.song.Current() = 1;
    scene.drawer().RedrawPage();
    const Lines& lines = scene.canvas.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "clear");
    EXPECT_EQ(lines[1], print(0, 1000, "="));
    EXPECT_EQ(lines[kStaffPrints], print(0, 2015, "?"));
    EXPECT_EQ(lines[kStaffPrints + 1], print(1100, 1100, " q"));
    // The current slot is drawn twice: first in black with the rest of the page, then again in red
    // over it. These last six records are that second pass, ending with the colour set back to
    // black.
    const Lines tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (Lines{
                        "color 12",
                        print(1100, 1100, " q", kLightRed),
                        "font lyric",
                        print(1100, 3500, "hey", kLightRed, "lyric"),
                        "font music",
                        "color 0",
                    }));
}

struct MarkCase {
    Slot first;
    Slot current;
    bool marked;
};

TEST(RedrawPage, TheRedMarkOnlyFromThePageStartToTwelveSlotsOn)
{
    // The mark covers thirteen slots while the page draws fourteen: with the page at 10, slot 22
    // is marked, but slot 23, in the last column, stays black.
    const MarkCase cases[] = {
        {10, 9, false}, {10, 10, true}, {10, 16, true}, {10, 22, true}, {10, 23, false}, {0, 0, true}, {0, 13, false},
    };
    for (const MarkCase& c : cases) {
        Scene scene(makeSong(40, kQuarter, 1, {}), 40);
        scene.page.first = c.first;
        scene.song.Current() = c.current;
        scene.drawer().RedrawPage();
        // The song has no notes or lyrics, so the single print in colour 12 is the current slot's
        // empty lyric.
        EXPECT_EQ(scene.canvas.printsWith(" c12 ").size(), c.marked ? 1u : 0u)
            << "page " << c.first << ", current " << c.current;
        EXPECT_EQ(scene.canvas.foreColor(), kBlack);
    }
}

TEST(RedrawPage, WhileNoSongIsOpenOnlyTheStaves)
{
    Scene scene(makeSong(20, kQuarter, 1, {{1, 0, 64, kQuarter}}, {{0, "x"}}), 20);
    // The song keeps its notes and lyrics, so only this flag can hold them back.
    scene.page.songOpen = false;
    scene.drawer().RedrawPage();
    EXPECT_EQ(scene.canvas.lines().size(), 1u + kStaffPrints);
    EXPECT_TRUE(scene.canvas.printsWith(" q\"").empty());
}

TEST(RedrawPage, WithNoTracksOnlyStavesAndEmptyLyrics)
{
    Scene scene(makeSong(20, kQuarter, 0, {}), 20);
    scene.drawer().RedrawPage();
    for (const std::string& line : scene.canvas.prints()) {
        const bool staffOrClef = line.find("\"=\"") != std::string::npos || line.find("\"&\"") != std::string::npos ||
            line.find("\"?\"") != std::string::npos;
        EXPECT_TRUE(staffOrClef || line.find(" 3500 \"\" ") != std::string::npos) << line;
    }
}

TEST(RedrawPage, BeforeAnyLoadOnlyTheStaves)
{
    Scene scene(Song{}, 0);
    scene.page.songOpen = false;
    scene.drawer().RedrawPage();
    // Counts prints only, so the clear is left out and no 1 is added as it is where all recorded
    // lines are counted.
    EXPECT_EQ(scene.canvas.prints().size(), kStaffPrints);
}

} // namespace
} // namespace tw
