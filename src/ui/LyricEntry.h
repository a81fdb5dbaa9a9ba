// Lyric entry and slot selection on the score view: the right button makes the column
// under the mouse current, the left button auditions it, Add Lyric stores the lyric box's
// text under the current slot and moves on, Clear Lyric empties it.
#pragma once

#include "model/Song.h"
#include "playback/SequencerPlayer.h"

#include <QObject>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollBar;

namespace tw::ui {

class PageView;

// Where Add Lyric's jump to the next note ends, and the page it leaves shown.
struct JumpEnd {
    Slot current;
    Slot firstVisible;
};

// The jump from `current` (below songLength) with a page of `pageSlots` slots (all its
// rows' columns) starting at f: the first later slot where the melody has a note when the
// song has a melody, otherwise where a shown track (visibility 1) has a note; songLength when none has. The page is the
// one a slot-by-slot walk would leave: each time the slot examined passes the page's last
// slot (f + pageSlots - 1) the page moves to start two slots before it, so it turns by
// pageSlots - 2 (12 at the starting size) with that slot in its first row's third column.
JumpEnd JumpToNextNote(const Song& song, Slot current, Slot f, Slot songLength, int pageSlots);

class EditHistory;

class LyricEntry final : public QObject {
    Q_OBJECT
public:
    LyricEntry(Song& song, SequencerPlayer& player, PageView& page, QScrollBar& scrollBar, QLineEdit& lyricBox,
        EditHistory& history, std::function<bool()> jumpOption);

    void addLyric();   // Command1, or Enter
    void clearLyric(); // Command2
    // A press at (x, y) twips in the score view.
    void mousePressed(Qt::MouseButton button, double xTwips, double yTwips);

    // An audition plays while the window goes on; a load, a save, Exit, the transport's
    // Play or a new audition ends it first: the player stops and its From and To are put back.
    bool auditioning() const { return m_audition.has_value(); }
    void stopAudition();

    // The current slot's lyric into the lyric box, as Enter would store it.
    void showCurrentLyric();
    // Makes slot s current with its syllable `part` selected, with its page in view and the
    // syllable in the box (undo, redo and the shift commands end here).
    void makeCurrent(Slot s, std::size_t part = 0);
    // Selects the next (previous) syllable of the song, within the slot or across slots.
    void stepSyllable(bool forward);

private:
    void audition(Slot c);
    void endAudition();
    void select(Slot c);
    // The slot under (x, y) on the shown page, when it is a slot of the song.
    std::optional<Slot> slotUnder(double xTwips, double yTwips) const;
    // The last slot lyrics can go to: the player's SongLength, within the lyric array.
    Slot lastSlot() const;
    bool markOnPage() const;
    // After a lyric at tick `after` in slot s: the index of the slot's next syllable, or of a
    // new one when a melody note without one follows; nothing when the slot has no more.
    std::optional<std::size_t> nextInSlot(Slot s, Tick after) const;
    void drawSlotIn(int colour, Slot s);

    Song& m_song;
    SequencerPlayer& m_player;
    PageView& m_page;
    QScrollBar& m_scrollBar;
    QLineEdit& m_lyricBox;
    EditHistory& m_history;
    std::function<bool()> m_jumpOption;
    std::optional<Slot> m_audition; // the slot being auditioned
};

} // namespace tw::ui
