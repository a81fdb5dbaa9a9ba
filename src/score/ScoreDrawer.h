// Draws one page of the score: staves, the notes of the shown tracks, the lyrics, and
// single slots in colour, onto a Canvas. Pure output: nothing here changes the song.
#pragma once

#include "Canvas.h"
#include "PageLayout.h"
#include "model/Song.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw {

namespace score {
constexpr int kPageSlots = 14;    // columns on a page of the window's starting size
constexpr int kColumnWidth = 500; // twips
constexpr int kFirstColumnX = 600;
constexpr int kTrebleY = 1000;
constexpr int kBassY = 2000;
constexpr int kLyricY = 3500;
constexpr int kLyricLineHeight = 230; // between the syllables of one slot, stacked
// Kept clear between two syllables on one lyric line, so that neighbours read as two words.
constexpr int kLyricGap = 60;
// The marks karaoke players read before a syllable, "\\" (a new screen) and "/" (a new line),
// are drawn as small symbols before its text, which keeps them: a page and a return arrow,
// each this wide with its space.
constexpr int kBreakMarkWidth = 100;
// A bar number's cell in its 9 point font, and what it keeps clear of a note head.
constexpr int kBarNumberHeight = 210;
constexpr int kBarNumberClearance = 30;
// What a note of the drawing covers around its print position, for the bar numbers to
// keep clear of: the head is centred on the print's y, a sharp left of it reaches higher,
// lower and a little into the column before.
constexpr int kHeadHalfHeight = 90;
constexpr int kSharpHalfHeight = 250;
constexpr int kNoteInkLeft = -60;
constexpr int kViewWidth = 7575;
constexpr int kViewHeight = 4215;

// A page turns by two slots fewer than it shows, so that the slot that ran off its end
// comes back in its third column.
constexpr int pageTurnOf(int pageSlots)
{
    return pageSlots - 2;
}
constexpr int kPageTurn = pageTurnOf(kPageSlots); // 12
// Fewer columns would leave no slot to turn by.
constexpr int kMinPageSlots = 3;
// How far a column's ink reaches from its x: a note head centred in its 500 twips and an
// augmentation dot after it.
constexpr int kColumnInk = 475;
// The width in twips a view needs to show `columns` columns.
constexpr std::int64_t WidthForColumns(int columns)
{
    return kFirstColumnX + std::int64_t{columns - 1} * kColumnWidth + kColumnInk;
}
static_assert(WidthForColumns(kPageSlots) == kViewWidth);
static_assert(kRowHeight == kViewHeight, "the starting view shows one row");
static_assert(kLyricY + kLyricLinesPerRow * kLyricLineHeight <= kRowHeight);
// The columns a view `widthTwips` wide shows: 14 at 7575 twips. The window is never made
// narrower than kMinPageSlots columns need, so that is the least it reports.
int ColumnsThatFit(std::int64_t widthTwips);
} // namespace score

// A bar that begins at a slot: its line goes just before that slot's column.
struct BarMark {
    Slot slot;
    std::int64_t number; // 1 for the song's first bar
    bool operator==(const BarMark&) const = default;
};

// The bars of the song's time signatures that begin at slots first..last; a bar that
// begins within a slot is marked at the next slot. None while the division is unknown.
std::vector<BarMark> BarMarks(const Song& song, Slot first, Slot last);

// What the drawing reads of the window.
class ScorePage {
public:
    virtual ~ScorePage() = default;
    virtual Slot FirstVisibleSlot() const = 0; // the scroll bar's value
    // True once a song has loaded: its notes and lyrics are drawn, whether or not it can play.
    virtual bool SongOpen() const = 0;
    virtual Slot SongLength() const = 0;
    // The columns each row of the page shows, at least kMinPageSlots.
    virtual int PageSlots() const { return score::kPageSlots; }
    // The rows the page shows, one under another, at least one.
    virtual int PageRows() const { return 1; }
    // The view's width in twips: the staves reach its right edge, past the last column.
    virtual std::int64_t ViewWidth() const { return score::kViewWidth; }
    // The bar lines and numbers DrawStaff draws on the page that starts at first.
    virtual std::vector<BarMark> BarsBetween(Slot /*first*/, Slot /*last*/) const { return {}; }
};

// Column position of slot s in a row that starts at f, in twips.
std::int64_t SlotX(Slot s, Slot f);
// Height in twips at which a note of pitch p is drawn with the given octave shift; a
// shift so large that the height leaves int is a run-time failure.
int NoteHeight(int pitch, int octaveShift);
// The glyph string of a note of `duration` ticks (" q", "#h." ...); division 0 is a
// run-time failure.
std::string NoteGlyph(int pitch, std::int64_t duration, int division);

class ScoreDrawer {
public:
    ScoreDrawer(const Song& song, Canvas& canvas, const ScorePage& page)
        : m_song(song), m_canvas(canvas), m_page(page) {}

    // The staves across the view's whole width, the clefs, and the bar lines and numbers of
    // the page the scroll bar shows.
    void DrawStaff();
    void DrawNotes(Slot f);
    void DrawLyrics(Slot f);
    // Draws nothing for a slot outside 0..SongLength. Its syllables go on the lines the
    // page's lyric layout gives them, so that a slot drawn again covers its own ink.
    void DrawSlot(Slot s);
    void RedrawPage();
    // None of these throws: what a failed load left unreadable is not drawn, and a note
    // whose length cannot be measured (Division 0) ends the routine that draws it.

    Canvas& canvas() { return m_canvas; }
    // The page that starts at f, as the view's size lays it out.
    score::PageLayout layout(Slot f) const { return {m_page.PageSlots(), m_page.PageRows(), f}; }
    // The page the scroll bar shows.
    score::PageLayout layout() const { return layout(m_page.FirstVisibleSlot()); }
    Slot pageTurn() const { return layout().turn(); }
    // The lyric line (0 the first) each slot of the page starts its syllables on, as the
    // lyrics were last drawn: within a row, a syllable wider than its column pushes the
    // next column's syllables down a line, so that no two texts are drawn over each other.
    const std::vector<int>& LyricLines() const { return m_lyricLines; }

private:
    // While it lives, the melody track's notes are drawn in the melody's own colour.
    class MelodyInk {
    public:
        MelodyInk(ScoreDrawer& drawer, int track);
        ~MelodyInk();
        MelodyInk(const MelodyInk&) = delete;
        MelodyInk& operator=(const MelodyInk&) = delete;

    private:
        Canvas& m_canvas;
        bool m_restore = false;
    };

    int drawableTracks() const;
    // The bar lines and numbers of one row.
    void drawBars(const score::PageLayout& page, int row);
    // False when the note cannot be drawn and the routine must end.
    bool drawNote(const NoteRec& note, std::int64_t x, std::int64_t rowY);
    // The syllables of slot s on the page that starts at f; measures the page's lyrics
    // first unless `measured` says it has been done since the song last changed.
    void printLyrics(Slot s, Slot f, bool& measured);
    // One syllable with its text's top-left at (x, y): its break mark as a symbol, then the rest.
    void printSyllable(std::int64_t x, std::int64_t y, const std::string& text);
    // Its width as printSyllable draws it, in the lyric font.
    int syllableWidth(const std::string& text) const;
    // Fills m_lyricLines for the page that starts at f; the lyric font must be set.
    void placeLyrics(Slot f);
    // Where, within its row, a bar number at x, `width` wide, clears the notes at the bar's
    // start; none when no place above the treble staff does.
    std::optional<int> barNumberY(const score::PageLayout& page, int row, Slot bar, std::int64_t x, int width);
    void printAt(std::int64_t x, std::int64_t y, const std::string& text);
    // The mark on a column's last line that it holds more syllables than are shown.
    void printMoreMark(std::int64_t x, std::int64_t y);

    const Song& m_song;
    Canvas& m_canvas;
    const ScorePage& m_page;
    std::vector<int> m_lyricLines;
};

} // namespace tw
