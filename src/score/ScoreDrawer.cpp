// The page drawing: staves and clefs, the notes of the shown tracks, the lyric line, and
// single slots in the caller's colour.
#include "ScoreDrawer.h"

#include "model/Failure.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

namespace tw {

namespace {

constexpr int kSegmentOverlap = 50; // each staff segment starts this far before the previous one ends
constexpr int kBassClefY = 2015;
// Bar lines run from the treble staff's top line (F5) to the bass staff's bottom line (G2),
// a little left of their column so that a sharp's ink in it stays clear.
constexpr int kBarTopY = 450;
constexpr int kBarBottomY = 2060;
constexpr int kBarLineGap = 60;
// Bar numbers above the treble staff, right of their line.
constexpr int kBarNumberY = 150;
constexpr int kBarNumberGap = 30;

bool isSharp(int pitch)
{
    switch (pitch % 12) {
    case 1: case 3: case 6: case 8: case 10:
        return true;
    default:
        return false;
    }
}

// The height in 64 bits: with an absurd octave shift 12k no longer fits the drawing's ints.
// The two exceptions (12k + 61 and 12k + 60) are deliberate: C#4 and C4 sit on the treble
// staff's formula, everything else below them on the bass staff's.
std::int64_t heightOf(int pitch, int octaveShift)
{
    const std::int64_t p = pitch;
    const std::int64_t k12 = 12 * static_cast<std::int64_t>(octaveShift);
    if (isSharp(pitch)) {
        if (p == k12 + 61)
            return 1100 - 50 * (p - (k12 + 65));
        return 1810 - 50 * (p - (k12 + 49));
    }
    if (p == k12 + 60)
        return 1100;
    if (p == k12 + 48)
        return 1810;
    if (p > k12 + 60)
        return 1100 - 50 * (p - (k12 + 64));
    return 1810 - 50 * (p - (k12 + 48));
}

bool fitsInt(std::int64_t v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

} // namespace

std::int64_t SlotX(Slot s, Slot f)
{
    return (s - f) * score::kColumnWidth + score::kFirstColumnX;
}

int score::ColumnsThatFit(std::int64_t widthTwips)
{
    const std::int64_t beyondFirst = widthTwips - WidthForColumns(1);
    if (beyondFirst < 0)
        return kMinPageSlots;
    const std::int64_t columns = beyondFirst / kColumnWidth + 1;
    return static_cast<int>(std::clamp<std::int64_t>(columns, kMinPageSlots, std::numeric_limits<int>::max()));
}

std::vector<BarMark> BarMarks(const Song& song, Slot first, Slot last)
{
    if (song.Division <= 0 || last < first || first < 0)
        return {};
    std::vector<BarMark> marks;
    const Tick from = firstTickOfSlot(first, song.Division);
    const Tick to = firstTickOfSlot(last + 1, song.Division) - 1;
    for (const BarStart& bar : song.Meter.barsBetween(std::max<Tick>(from, 0), std::min(to, kMaxTick), song.Division)) {
        // The first slot that starts at or after the bar's tick.
        const Slot slot = (bar.tick * 4 + song.Division - 1) / song.Division;
        marks.push_back({slot, bar.number});
    }
    return marks;
}

int NoteHeight(int pitch, int octaveShift)
{
    const std::int64_t y = heightOf(pitch, octaveShift);
    if (!fitsInt(y))
        throw RuntimeFailure("octave shift " + std::to_string(octaveShift) + " puts the note out of reach");
    return static_cast<int>(y);
}

std::string NoteGlyph(int pitch, std::int64_t duration, int division)
{
    if (division == 0)
        throw RuntimeFailure("the song's division is 0");
    // The first two bounds are a quarter of the 0.375 and 0.75 one would expect, so a
    // song's eighths and sixteenths come out as quarter notes: kept, as the score has
    // always looked that way.
    const double r = static_cast<double>(duration) / division;
    std::string glyph = isSharp(pitch) ? "#" : " ";
    if (r <= 0.09375)
        glyph += "x";
    else if (r <= 0.1875)
        glyph += "e";
    else if (r <= 1.25)
        glyph += "q";
    else if (r <= 1.75)
        glyph += "q.";
    else if (r <= 2.5)
        glyph += "h";
    else if (r <= 3.5)
        glyph += "h.";
    else
        glyph += "w";
    return glyph;
}

void ScoreDrawer::DrawStaff()
{
    const std::int64_t right = m_page.ViewWidth();
    const score::PageLayout page = layout();
    for (int row = 0; row < page.rows(); ++row) {
        const std::int64_t top = score::PageLayout::rowY(row);
        // A row beyond the canvas's ints lies millions of twips below anything shown.
        if (!fitsInt(top + kBarBottomY))
            break;
        const int rowY = static_cast<int>(top);
        const std::pair<int, Staff> staves[] = {{score::kTrebleY, Staff::Treble}, {score::kBassY, Staff::Bass}};
        for (const auto& [y, staff] : staves) {
            // The first segment goes where a clear or the last print left x: at 0. Segments
            // follow until the last one's ink reaches the view's right edge, however wide.
            int x = 0;
            for (std::size_t i = 1;; ++i) {
                m_canvas.printStaff(x, rowY + y, "=", staff);
                const int next = m_canvas.textWidth(std::string(i, '=')) - kSegmentOverlap * static_cast<int>(i);
                // A font whose staff is no wider than the overlap would never get there.
                if (next + kSegmentOverlap >= right || next <= x)
                    break;
                x = next;
            }
        }
        m_canvas.printStaff(0, rowY + score::kTrebleY, "&", Staff::Treble);
        m_canvas.printStaff(0, rowY + kBassClefY, "?", Staff::Bass);
        drawBars(page, row);
    }
}

void ScoreDrawer::drawBars(const score::PageLayout& page, int row)
{
    const std::vector<BarMark> bars = m_page.BarsBetween(page.rowFirst(row), page.rowLast(row));
    if (bars.empty())
        return;
    const std::int64_t top = score::PageLayout::rowY(row);
    for (const BarMark& bar : bars) {
        const std::int64_t x = page.placeOf(bar.slot).x - kBarLineGap;
        // The song's start needs no line: the clefs stand there.
        if (bar.number > 1 && fitsInt(x))
            m_canvas.line(static_cast<int>(x), static_cast<int>(top + kBarTopY), static_cast<int>(x),
                static_cast<int>(top + kBarBottomY));
    }
    m_canvas.setFont(CanvasFont::BarNumber);
    for (const BarMark& bar : bars) {
        const std::string number = std::to_string(bar.number);
        const std::int64_t x = page.placeOf(bar.slot).x - kBarLineGap + kBarNumberGap;
        if (const std::optional<int> y = barNumberY(page, row, bar.slot, x, m_canvas.textWidth(number)))
            printAt(x, top + *y, number);
    }
    m_canvas.setFont(CanvasFont::Music);
}

std::optional<int> ScoreDrawer::barNumberY(const score::PageLayout& page, int row, Slot bar, std::int64_t x, int width)
{
    // The notes the number could run into: those of the columns its width reaches, and the
    // column before, whose dots and the next column's sharps stand near the line.
    struct Ink {
        std::int64_t left, right, top, bottom;
    };
    std::vector<Ink> inks;
    const Slot rowFirst = page.rowFirst(row);
    const Slot last = std::min<Slot>(m_page.SongLength(), page.rowLast(row));
    const Slot firstColumn = std::max<Slot>(rowFirst, bar - 1);
    const auto columnX = [&](Slot s) { return SlotX(s, rowFirst); };
    for (Slot s = firstColumn; s <= last && columnX(s) + score::kNoteInkLeft < x + width; ++s)
        for (int t = 1; t <= drawableTracks(); ++t) {
            const TrackRec& track = m_song.Tracks(t);
            if (m_song.TrackVisibility(t) == kTrackHidden || !track.holdsSlot(s))
                continue;
            for (const NoteRec& note : track.Slots(s).Notes) {
                const std::int64_t y = heightOf(note.Pitch, m_song.OctaveShift);
                const int half = isSharp(note.Pitch) ? score::kSharpHalfHeight : score::kHeadHalfHeight;
                inks.push_back({columnX(s) + score::kNoteInkLeft, columnX(s) + score::kColumnInk, y - half, y + half});
            }
        }
    // Above the treble staff as ever; over notes that reach up there, above the highest of them.
    std::int64_t y = kBarNumberY;
    for (;;) {
        const Ink* hit = nullptr;
        for (const Ink& ink : inks) {
            const bool across = ink.left < x + width && x < ink.right;
            const bool within = ink.top - score::kBarNumberClearance < y + score::kBarNumberHeight &&
                y < ink.bottom + score::kBarNumberClearance;
            if (across && within && (!hit || ink.top < hit->top))
                hit = &ink;
        }
        if (!hit)
            return static_cast<int>(y);
        y = hit->top - score::kBarNumberClearance - score::kBarNumberHeight;
        // Above the row's top it could not be read: the next bar's number tells the count.
        if (y < 0)
            return std::nullopt;
    }
}

void ScoreDrawer::DrawNotes(Slot f)
{
    const Slot songLength = m_page.SongLength();
    const score::PageLayout page = layout(f);
    for (int t = 1; t <= drawableTracks(); ++t) {
        const TrackRec& track = m_song.Tracks(t);
        const MelodyInk ink(*this, t);
        for (Slot s = f; s <= page.last(); ++s) {
            if (m_song.TrackVisibility(t) == kTrackHidden || s > songLength)
                break;
            if (!track.holdsSlot(s))
                continue;
            const score::SlotPlace at = page.placeOf(s);
            for (const NoteRec& note : track.Slots(s).Notes)
                if (!drawNote(note, at.x, score::PageLayout::rowY(at.row)))
                    return;
        }
    }
}

void ScoreDrawer::DrawLyrics(Slot f)
{
    const Slot songLength = m_page.SongLength();
    const Slot last = layout(f).last();
    bool measured = false;
    for (Slot s = f; s <= last && s <= songLength; ++s)
        if (m_song.Lyrics().holds(s))
            printLyrics(s, f, measured);
}

void ScoreDrawer::DrawSlot(Slot s)
{
    // Callers pass a slot of the song; anything else has nothing to draw.
    if (s < 0 || s > m_page.SongLength())
        return;
    const Slot f = m_page.FirstVisibleSlot();
    const score::SlotPlace at = layout(f).placeOf(s);
    for (int t = 1; t <= drawableTracks(); ++t) {
        const TrackRec& track = m_song.Tracks(t);
        if (m_song.TrackVisibility(t) == kTrackHidden || !track.holdsSlot(s))
            continue;
        const MelodyInk ink(*this, t);
        for (const NoteRec& note : track.Slots(s).Notes)
            if (!drawNote(note, at.x, score::PageLayout::rowY(at.row)))
                return;
    }
    bool measured = false;
    if (m_song.Lyrics().holds(s))
        printLyrics(s, f, measured);
}

void ScoreDrawer::RedrawPage()
{
    const Slot f = m_page.FirstVisibleSlot();
    m_canvas.clear();
    DrawStaff();
    if (!m_page.SongOpen())
        return;
    DrawNotes(f);
    DrawLyrics(f);
    const Slot current = m_song.Current();
    if (f <= current && current <= f + pageTurn()) {
        m_canvas.setForeColor(kLightRed);
        DrawSlot(current);
        m_canvas.setForeColor(kBlack);
    }
}

ScoreDrawer::MelodyInk::MelodyInk(ScoreDrawer& drawer, int track) : m_canvas(drawer.m_canvas)
{
    // Only over black: the current slot's red and playback's green mark the melody too.
    if (track == drawer.m_song.MelodyTrack && m_canvas.foreColor() == kBlack) {
        m_canvas.setForeColor(kLightBlue);
        m_restore = true;
    }
}

ScoreDrawer::MelodyInk::~MelodyInk()
{
    if (m_restore)
        m_canvas.setForeColor(kBlack);
}

int ScoreDrawer::drawableTracks() const
{
    // After a failed load TrackCount may name more tracks than the grid holds.
    return std::min(m_song.TrackCount, static_cast<int>(m_song.TrackList.size()));
}

bool ScoreDrawer::drawNote(const NoteRec& note, std::int64_t x, std::int64_t rowY)
{
    // A note's length is measured in quarter notes; with Division 0 (a header that passed
    // the format check, then a failed load left the old grid) it cannot be, and the
    // drawing routine ends here as at any run-time failure.
    if (m_song.Division == 0)
        return false;
    const std::int64_t y = rowY + heightOf(note.Pitch, m_song.OctaveShift);
    const std::string glyph = NoteGlyph(note.Pitch, note.Time, m_song.Division);
    if (rowY > 0 && fitsInt(x) && fitsInt(y) && fitsInt(rowY))
        m_canvas.printBelow(static_cast<int>(x), static_cast<int>(y), glyph, static_cast<int>(rowY));
    else
        printAt(x, y, glyph);
    return true;
}

void ScoreDrawer::printLyrics(Slot s, Slot f, bool& measured)
{
    // A slot's syllables one under another. In the current slot, drawn in the mark's colour,
    // only the selected syllable takes it.
    const std::span<const LyricEvent> column = m_song.Lyrics().column(s);
    m_canvas.setFont(CanvasFont::Lyric);
    if (!measured) {
        placeLyrics(f);
        measured = true;
    }
    const score::PageLayout page = layout(f);
    const score::SlotPlace at = page.placeOf(s);
    const std::int64_t top = score::PageLayout::rowY(at.row) + score::kLyricY;
    if (column.empty())
        printAt(at.x, top, std::string()); // a slot without lyrics prints its empty text
    // Off the page a slot has no neighbours to make room for.
    const std::int64_t line = s >= f && s - f < static_cast<Slot>(m_lyricLines.size())
        ? m_lyricLines[static_cast<std::size_t>(s - f)]
        : 0;
    // A row with another below it has room for so many lines; the last runs on to the view's edge.
    const std::int64_t room =
        page.lastRow(at.row) ? std::numeric_limits<std::int64_t>::max() : score::kLyricLinesPerRow;
    const int colour = m_canvas.foreColor();
    const bool marking = s == m_song.Current() && colour == kLightRed;
    // A column with more syllables than its lines hold shows what fits less one line, and
    // on that line a mark that more are there; the mark takes the current syllable's colour
    // when that one is among them.
    const std::int64_t lines = room - line;
    const bool cut = static_cast<std::int64_t>(column.size()) > lines;
    const std::size_t shown = cut ? static_cast<std::size_t>(std::max<std::int64_t>(lines - 1, 0)) : column.size();
    for (std::size_t k = 0; k < shown; ++k) {
        const int wanted = marking && k != m_song.Sheet.CurrentPart ? kBlack : colour;
        if (m_canvas.foreColor() != wanted)
            m_canvas.setForeColor(wanted);
        printSyllable(at.x, top + (line + static_cast<std::int64_t>(k)) * score::kLyricLineHeight, column[k].text);
    }
    if (cut && lines > 0) {
        const int wanted = marking && m_song.Sheet.CurrentPart < shown ? kBlack : colour;
        if (m_canvas.foreColor() != wanted)
            m_canvas.setForeColor(wanted);
        printMoreMark(at.x, top + (line + static_cast<std::int64_t>(shown)) * score::kLyricLineHeight);
    }
    if (m_canvas.foreColor() != colour)
        m_canvas.setForeColor(colour);
    m_canvas.setFont(CanvasFont::Music);
}

void ScoreDrawer::placeLyrics(Slot f)
{
    // Row by row, left to right, each column's syllables start on the first line where every
    // one of them clears the ink of the syllables already placed on its line: a wide syllable
    // sends its right neighbour down a line, and the next column comes back up.
    m_lyricLines.clear();
    const score::PageLayout page = layout(f);
    const Slot last = std::min<Slot>(page.last(), m_page.SongLength());
    std::vector<std::int64_t> inkEnds; // per line of the row, where the last syllable placed on it ends
    for (Slot s = f; s <= last; ++s) {
        const score::SlotPlace at = page.placeOf(s);
        if (s == page.rowFirst(at.row))
            inkEnds.clear();
        std::size_t line = 0;
        if (m_song.Lyrics().holds(s)) {
            const std::span<const LyricEvent> column = m_song.Lyrics().column(s);
            const std::int64_t x = at.x;
            std::vector<int> widths;
            widths.reserve(column.size());
            for (const LyricEvent& syllable : column)
                widths.push_back(syllableWidth(syllable.text));
            const auto clear = [&](std::size_t from) {
                for (std::size_t k = 0; k < column.size() && from + k < inkEnds.size(); ++k)
                    if (inkEnds[from + k] + score::kLyricGap > x)
                        return false;
                return true;
            };
            // Lines below every one in use are clear, so this ends.
            while (!clear(line))
                ++line;
            if (inkEnds.size() < line + column.size())
                inkEnds.resize(line + column.size(), std::numeric_limits<std::int64_t>::min() / 2);
            for (std::size_t k = 0; k < column.size(); ++k)
                inkEnds[line + k] = x + widths[k];
        }
        m_lyricLines.push_back(static_cast<int>(line));
    }
}

namespace {

// The mark a syllable starts with: a new screen, a new line, or none.
enum class BreakMark { None, Screen, Line };

BreakMark breakMarkOf(const std::string& text)
{
    if (text.empty())
        return BreakMark::None;
    return text.front() == '\\' ? BreakMark::Screen : text.front() == '/' ? BreakMark::Line : BreakMark::None;
}

} // namespace

void ScoreDrawer::printSyllable(std::int64_t x, std::int64_t y, const std::string& text)
{
    const BreakMark mark = breakMarkOf(text);
    if (mark == BreakMark::None) {
        printAt(x, y, text);
        return;
    }
    // Within the height of a capital of the lyric font: a page for a new screen, a return
    // arrow for a new line; neither reads as a letter.
    const auto stroke = [&](int x1, int y1, int x2, int y2) {
        if (fitsInt(x + 100) && fitsInt(y + 400))
            m_canvas.line(static_cast<int>(x + x1), static_cast<int>(y + y1), static_cast<int>(x + x2),
                static_cast<int>(y + y2));
    };
    if (mark == BreakMark::Screen) {
        stroke(10, 140, 70, 140);
        stroke(70, 140, 70, 330);
        stroke(70, 330, 10, 330);
        stroke(10, 330, 10, 140);
        stroke(25, 200, 55, 200); // a page's lines of text
        stroke(25, 260, 55, 260);
    } else {
        stroke(70, 150, 70, 290);
        stroke(70, 290, 10, 290);
        stroke(10, 290, 35, 265);
        stroke(10, 290, 35, 315);
    }
    printAt(x + score::kBreakMarkWidth, y, text.substr(1));
}

void ScoreDrawer::printMoreMark(std::int64_t x, std::int64_t y)
{
    // Three dots on the line's baseline, each two pixels square at actual size.
    if (!fitsInt(x + score::kBreakMarkWidth) || !fitsInt(y + 400))
        return;
    for (int dot = 0; dot < 3; ++dot)
        for (int row = 0; row < 2; ++row) {
            const int left = static_cast<int>(x) + 10 + 30 * dot;
            const int height = static_cast<int>(y) + 285 + 15 * row;
            m_canvas.line(left, height, left + 15, height);
        }
}

int ScoreDrawer::syllableWidth(const std::string& text) const
{
    if (breakMarkOf(text) == BreakMark::None)
        return m_canvas.textWidth(text);
    return score::kBreakMarkWidth + m_canvas.textWidth(text.substr(1));
}

void ScoreDrawer::printAt(std::int64_t x, std::int64_t y, const std::string& text)
{
    // A position beyond the canvas's ints lies millions of twips off the view: nothing of
    // it could show.
    if (fitsInt(x) && fitsInt(y))
        m_canvas.print(static_cast<int>(x), static_cast<int>(y), text);
}

} // namespace tw
