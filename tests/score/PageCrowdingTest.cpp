// A crowded page: syllables wider than their columns never drawn over one another, a slot
// drawn on its own landing where the page put it, and bar numbers clear of the notes.
#include "support/RecordingCanvas.h"
#include "support/ScoreFixtures.h"

#include "score/ScoreDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tw {
namespace {

using test::FixedPage;
using test::makeSong;
using test::RecordingCanvas;

constexpr int kQuarter = 96; // a slot is 24 ticks
constexpr int kLyricChar = 150; // each lyric character's width: "some" is wider than a column
constexpr int kBarChar = 100;

// One recorded print: `print X Y "TEXT" cCOLOUR FONT`.
struct Printed {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::string text;
    std::string font;
    bool operator==(const Printed&) const = default;
};

Printed parsePrint(const std::string& line)
{
    Printed p;
    std::istringstream in(line);
    std::string word;
    in >> word >> p.x >> p.y;
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    p.text = line.substr(open + 1, close - open - 1);
    p.font = line.substr(line.rfind(' ') + 1);
    return p;
}

std::vector<Printed> printed(const RecordingCanvas& canvas, const std::string& font)
{
    std::vector<Printed> found;
    for (const std::string& line : canvas.prints())
        if (Printed p = parsePrint(line); p.font == font)
            found.push_back(p);
    return found;
}

struct Box {
    std::int64_t left, top, right, bottom; // right and bottom exclusive
    bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::ostream& operator<<(std::ostream& out, const Printed& p)
{
    return out << '"' << p.text << "\" at " << p.x << ", " << p.y;
}

// --- Lyrics --------------------------------------------------------------------------------

// A syllable on every slot, most wider than a column, and every seventh slot three sung
// one after another.
Song crowdedSong(Slot length)
{
    const char* words[] = {"some", "sad", "wonderful", "a", "extraordinarily", "la", "so", "bright", "", "me"};
    std::vector<std::pair<Slot, std::string>> lyrics;
    for (Slot s = 0; s <= length; ++s)
        lyrics.emplace_back(s, words[s % std::size(words)]);
    Song song = makeSong(length, kQuarter, 1, {}, lyrics);
    for (Slot s = 3; s <= length; s += 7) {
        const Tick t = s * 24;
        song.Lyrics().setColumn(s, {{t, "to"}, {t + 8, "mor"}, {t + 16, "rowland"}});
    }
    return song;
}

struct PageCase {
    Slot first;
    int columns;
};

TEST(CrowdedLyrics, NoSyllableIsDrawnOverAnotherAndEachStaysInItsColumn)
{
    const PageCase pages[] = {{0, 14}, {5, 14}, {0, 30}, {17, 9}, {40, 14}, {55, 3}};
    for (const PageCase& c : pages) {
        SCOPED_TRACE("page at " + std::to_string(c.first) + ", " + std::to_string(c.columns) + " columns");
        constexpr Slot kLength = 60;
        const Song song = crowdedSong(kLength);
        FixedPage page;
        page.first = c.first;
        page.pageSlots = c.columns;
        page.songLength = kLength;
        RecordingCanvas canvas(400, kLyricChar);
        ScoreDrawer drawer(song, canvas, page);
        drawer.DrawLyrics(c.first);
        const std::vector<Printed> lyrics = printed(canvas, "lyric");
        ASSERT_FALSE(lyrics.empty());
        for (std::size_t i = 0; i < lyrics.size(); ++i) {
            const Printed& a = lyrics[i];
            EXPECT_EQ((a.x - 600) % 500, 0) << a << " is not at a column";
            EXPECT_GE(a.y, score::kLyricY) << a;
            const Box boxA{a.x, a.y, a.x + kLyricChar * static_cast<std::int64_t>(a.text.size()),
                a.y + score::kLyricLineHeight};
            for (std::size_t j = i + 1; j < lyrics.size(); ++j) {
                const Printed& b = lyrics[j];
                const Box boxB{b.x, b.y, b.x + kLyricChar * static_cast<std::int64_t>(b.text.size()),
                    b.y + score::kLyricLineHeight};
                EXPECT_FALSE(!a.text.empty() && !b.text.empty() && boxA.meets(boxB)) << a << " over " << b;
            }
        }

        // Each slot drawn alone (the current-slot mark, an erase in white) covers exactly
        // the ink the page gave it.
        for (Slot s = c.first; s < c.first + c.columns && s <= kLength; ++s) {
            canvas.forget();
            drawer.DrawSlot(s);
            for (const Printed& alone : printed(canvas, "lyric"))
                EXPECT_NE(std::find(lyrics.begin(), lyrics.end(), alone), lyrics.end())
                    << "slot " << s << " drew " << alone << " apart from the page";
        }
    }
}

TEST(CrowdedLyrics, NeighboursThatWouldRunTogetherTakeTwoLines)
{
    const Song song = makeSong(4, kQuarter, 1, {}, {{0, "some"}, {1, "sad"}, {2, "la"}, {3, "la"}});
    FixedPage page;
    page.songLength = 4;
    RecordingCanvas canvas(400, kLyricChar);
    ScoreDrawer(song, canvas, page).DrawLyrics(0);
    const std::vector<Printed> lyrics = printed(canvas, "lyric");
    ASSERT_EQ(lyrics.size(), 5u);
    // "some" (600 twips) runs past the next column: "sad" goes a line down, and the short
    // syllables after it come back to the first line.
    EXPECT_EQ(lyrics[0], (Printed{600, 3500, "some", "lyric"}));
    EXPECT_EQ(lyrics[1], (Printed{1100, 3500 + score::kLyricLineHeight, "sad", "lyric"}));
    EXPECT_EQ(lyrics[2], (Printed{1600, 3500, "la", "lyric"}));
    EXPECT_EQ(lyrics[3], (Printed{2100, 3500, "la", "lyric"}));
}

TEST(CrowdedLyrics, SyllablesThatFitTheirColumnsStayOnTheFirstLine)
{
    std::vector<std::pair<Slot, std::string>> lyrics;
    for (Slot s = 0; s <= 20; ++s)
        lyrics.emplace_back(s, "lal");
    const Song song = makeSong(20, kQuarter, 1, {}, lyrics);
    FixedPage page;
    page.songLength = 20;
    RecordingCanvas canvas;
    // 440 twips and the gap between syllables fill a column exactly.
    canvas.setWidths([](const std::string& text, CanvasFont font) {
        return font == CanvasFont::Lyric ? 440 : 400 * static_cast<int>(text.size());
    });
    ScoreDrawer(song, canvas, page).DrawLyrics(0);
    for (const Printed& p : printed(canvas, "lyric"))
        EXPECT_EQ(p.y, score::kLyricY) << p;
}

// The marks players read, "\\" for a new screen and "/" for a new line, are drawn as a page
// and a return arrow before the syllable's text, and take their room in making room.
TEST(CrowdedLyrics, BreakMarksAreDrawnAsSymbolsBeforeTheText)
{
    const Song song = makeSong(3, kQuarter, 1, {}, {{0, "\\Some"}, {1, "/la"}, {2, "la"}});
    FixedPage page;
    page.songLength = 3;
    RecordingCanvas canvas(400, kLyricChar);
    ScoreDrawer(song, canvas, page).DrawLyrics(0);
    const std::vector<Printed> lyrics = printed(canvas, "lyric");
    ASSERT_EQ(lyrics.size(), 4u);
    EXPECT_EQ(lyrics[0], (Printed{700, 3500, "Some", "lyric"}));
    // The page and "Some" reach past slot 1's column: "/la" goes a line down.
    EXPECT_EQ(lyrics[1], (Printed{1200, 3500 + score::kLyricLineHeight, "la", "lyric"}));
    EXPECT_EQ(lyrics[2], (Printed{1600, 3500, "la", "lyric"}));
    std::vector<std::string> strokes;
    for (const std::string& line : canvas.lines())
        if (line.starts_with("line "))
            strokes.push_back(line);
    EXPECT_EQ(strokes, (std::vector<std::string>{
                           "line 610 3640 670 3640 c0", "line 670 3640 670 3830 c0", "line 670 3830 610 3830 c0",
                           "line 610 3830 610 3640 c0", "line 625 3700 655 3700 c0", "line 625 3760 655 3760 c0", // the page
                           "line 1170 3880 1170 4020 c0", "line 1170 4020 1110 4020 c0",
                           "line 1110 4020 1135 3995 c0", "line 1110 4020 1135 4045 c0", // the arrow
                       }));
}

// --- Bar numbers ---------------------------------------------------------------------------

Box noteBox(const Printed& note)
{
    const bool sharp = note.text.starts_with('#');
    const std::int64_t half = sharp ? score::kSharpHalfHeight : score::kHeadHalfHeight;
    return {note.x + score::kNoteInkLeft, note.y - half, note.x + score::kColumnInk, note.y + half};
}

struct ChordCase {
    const char* name;
    std::vector<int> pitches; // at every bar's first slot and the slot before it
    bool movedUp;             // the number leaves its usual place for one above the chord
    bool shown;               // some place above the staff is clear
};

TEST(BarNumbers, NeverDrawnOverANoteHead)
{
    const ChordCase chords[] = {
        {"a chord within the staff", {60, 64, 67}, false, true},
        {"a chord up to G5", {67, 71, 74, 79}, true, true},
        {"a chord up to C6", {72, 76, 79, 84}, false, false},
        {"a sharp up top", {66, 70, 73, 78}, false, false},
    };
    for (const ChordCase& c : chords) {
        SCOPED_TRACE(c.name);
        // 4/4 at 96 ticks a quarter: a bar every 16 slots; pages far in give three-digit numbers.
        constexpr Slot kLength = 16 * 130;
        std::vector<test::NoteAt> notes;
        for (Slot bar = 0; bar <= kLength; bar += 16)
            for (Slot s : {bar - 1, bar})
                for (int pitch : c.pitches)
                    if (s >= 0)
                        notes.push_back({1, s, pitch, kQuarter});
        const Song song = makeSong(kLength, kQuarter, 1, notes);
        for (Slot first : {Slot{0}, Slot{16 * 120 - 3}}) {
            FixedPage page;
            page.first = first;
            page.pageSlots = 40;
            page.songLength = kLength;
            page.barsOf = &song;
            RecordingCanvas canvas(400, kBarChar);
            ScoreDrawer drawer(song, canvas, page);
            drawer.DrawStaff();
            drawer.DrawNotes(first);
            const std::vector<Printed> numbers = printed(canvas, "bar");
            std::vector<Printed> heads;
            for (const Printed& p : printed(canvas, "music"))
                if (p.text.find_first_of("xeqhw") != std::string::npos)
                    heads.push_back(p);
            ASSERT_FALSE(heads.empty());
            EXPECT_EQ(numbers.empty(), !c.shown) << "page at " << first;
            for (const Printed& number : numbers) {
                EXPECT_GE(number.y, 0) << number;
                EXPECT_EQ(number.y < 150, c.movedUp) << number;
                const Box box{number.x, number.y, number.x + kBarChar * static_cast<std::int64_t>(number.text.size()),
                    number.y + score::kBarNumberHeight};
                for (const Printed& head : heads)
                    EXPECT_FALSE(box.meets(noteBox(head))) << "bar " << number << " over the note " << head;
            }
        }
    }
}

} // namespace
} // namespace tw
