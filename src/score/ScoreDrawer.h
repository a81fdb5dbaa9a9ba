// Draws one page of the score: staves, the notes of the shown tracks, the lyrics, and
// single slots in colour, onto a Canvas. Pure output: nothing here changes the song.
#pragma once

#include "Canvas.h"
#include "model/Song.h"

#include <string>

namespace tw {

// What the drawing reads of the window and the player.
class ScorePage {
public:
    virtual ~ScorePage() = default;
    virtual Slot FirstVisibleSlot() const = 0; // the scroll bar's value
    virtual bool Playable() const = 0;
    virtual Slot SongLength() const = 0;
};

namespace score {
constexpr int kPageSlots = 14;    // columns on a page
constexpr int kPageTurn = 12;     // slots by which a page turns
constexpr int kColumnWidth = 500; // twips
constexpr int kFirstColumnX = 600;
constexpr int kTrebleY = 1000;
constexpr int kBassY = 2000;
constexpr int kLyricY = 3500;
constexpr int kViewWidth = 7575;
constexpr int kViewHeight = 4215;
} // namespace score

// Column position of slot s on the page that starts at f, in twips.
std::int64_t SlotX(Slot s, Slot f);
// Height in twips at which a note of pitch p is drawn with the given octave shift.
int NoteHeight(int pitch, int octaveShift);
// The glyph string of a note of `duration` ticks (" q", "#h." ...).
std::string NoteGlyph(int pitch, std::int64_t duration, int division);

class ScoreDrawer {
public:
    ScoreDrawer(const Song& song, Canvas& canvas, const ScorePage& page)
        : m_song(song), m_canvas(canvas), m_page(page) {}

    void DrawStaff();
    void DrawNotes(Slot f);
    void DrawLyrics(Slot f);
    void DrawSlot(Slot s);
    void RedrawPage();

    Canvas& canvas() { return m_canvas; }

private:
    void drawNote(const NoteRec& note, std::int64_t x);
    void printLyric(std::int64_t x, const std::string& text);

    const Song& m_song;
    Canvas& m_canvas;
    const ScorePage& m_page;
};

} // namespace tw
