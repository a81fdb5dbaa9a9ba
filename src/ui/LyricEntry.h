// Lyric entry and slot selection on the score view: the right button makes the column
// under the mouse current, the left button auditions it, Add Lyric stores the lyric box's
// text under the current slot and moves on, Clear Lyric empties it.
#pragma once

#include "model/Song.h"
#include "playback/SequencerPlayer.h"

#include <functional>
#include <optional>

class QLineEdit;
class QScrollBar;

namespace tw::ui {

class PageView;

// The slot under a mouse x position (twips in the score view) on the page that starts at
// f: x - 600 rounded to a whole number, halves to even, then divided by 500 dropping the
// fraction (toward zero). So x 101..1099 gives f, 1100 gives f + 1 and x <= 100 gives f - 1
// or less. Nothing for a position that is not a number.
std::optional<Slot> ColumnAt(double xTwips, Slot f);

// Where Add Lyric's jump to the next note ends, and the page it leaves shown.
struct JumpEnd {
    Slot current;
    Slot firstVisible;
};

// The jump from `current` (below songLength) with the page starting at f: the first later
// slot where a shown track (visibility 1) has a note, or songLength when none has. The
// page is the one a slot-by-slot walk would leave: each time the slot examined passes the
// page's last column (f + 13) the page moves to start two slots before it, so it turns by
// 12 with that slot in its third column.
JumpEnd JumpToNextNote(const Song& song, Slot current, Slot f, Slot songLength);

class LyricEntry {
public:
    LyricEntry(Song& song, SequencerPlayer& player, PageView& page, QScrollBar& scrollBar, QLineEdit& lyricBox,
        std::function<bool()> jumpOption);

    void addLyric();   // Command1, or Enter
    void clearLyric(); // Command2
    void mousePressed(Qt::MouseButton button, double xTwips);

private:
    void audition(Slot c);
    void select(Slot c);
    // The slot under x on the shown page, when it is a slot of the song.
    std::optional<Slot> slotUnder(double xTwips) const;
    // The last slot lyrics can go to: the player's SongLength, within the lyric array.
    Slot lastSlot() const;
    bool markOnPage() const;
    void drawSlotIn(int colour, Slot s);
    void showCurrentLyric();

    Song& m_song;
    SequencerPlayer& m_player;
    PageView& m_page;
    QScrollBar& m_scrollBar;
    QLineEdit& m_lyricBox;
    std::function<bool()> m_jumpOption;
    bool m_auditioning = false;
};

} // namespace tw::ui
