// Draws one page of the score: staves, the notes of the shown tracks, the lyrics, and
// single slots in colour, onto a Canvas. Pure output: nothing here changes the song.
#pragma once

#include "Canvas.h"
#include "model/Song.h"

#include <cstdint>
#include <string>

namespace tw {

// What the drawing reads of the window.
class ScorePage {
public:
    virtual ~ScorePage() = default;
    virtual Slot FirstVisibleSlot() const = 0; // the scroll bar's value
    // True once a song has loaded: its notes and lyrics are drawn, whether or not it can play.
    virtual bool SongOpen() const = 0;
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

    void DrawStaff();
    void DrawNotes(Slot f);
    void DrawLyrics(Slot f);
    // Draws nothing for a slot outside 0..SongLength.
    void DrawSlot(Slot s);
    void RedrawPage();
    // None of these throws: what a failed load left unreadable is not drawn, and a note
    // whose length cannot be measured (Division 0) ends the routine that draws it.

    Canvas& canvas() { return m_canvas; }

private:
    int drawableTracks() const;
    // False when the note cannot be drawn and the routine must end.
    bool drawNote(const NoteRec& note, std::int64_t x);
    void printLyric(std::int64_t x, const std::string& text);
    void printAt(std::int64_t x, std::int64_t y, const std::string& text);

    const Song& m_song;
    Canvas& m_canvas;
    const ScorePage& m_page;
};

} // namespace tw
