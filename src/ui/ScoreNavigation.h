// Moving about the song from the score view as music programs do: Left and Right move the
// current slot by one, Ctrl with them to the previous or next note, Home and End to the
// song's ends, the page following; Page Up and Page Down turn the page earlier and later
// (also on the scroll bar); the wheel scrolls a slot a notch; the Space bar plays and stops.
#pragma once

#include "model/Song.h"
#include "playback/SequencerPlayer.h"

#include <QObject>

#include <functional>
#include <optional>

class QScrollBar;

namespace tw {
class ScoreView;
}

namespace tw::ui {

class LyricEntry;
class PageView;

// The nearest slot after (forward) or before `from` where a shown track has a note.
std::optional<Slot> NoteBeside(const Song& song, Slot from, bool forward);

class ScoreNavigation final : public QObject {
public:
    // `moved` runs after every move of the current slot made here.
    ScoreNavigation(Song& song, SequencerPlayer& player, PageView& page, QScrollBar& scrollBar, LyricEntry& entry,
        std::function<void()> moved, QObject* parent);

    // Takes the keys and the wheel of the view, and Page Up and Down of the scroll bar.
    void watch(ScoreView& view);

    // What the keys do, each on its own.
    void moveCurrentBy(Slot count);
    void moveToNote(bool forward);
    void moveToEnd(bool last);
    void turnPage(bool later);
    void scrollBy(int count);
    void playOrStop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool viewKey(int key, Qt::KeyboardModifiers modifiers);
    void moveCurrentTo(Slot s);

    Song& m_song;
    SequencerPlayer& m_player;
    PageView& m_page;
    QScrollBar& m_scrollBar;
    LyricEntry& m_entry;
    std::function<void()> m_moved;
    ScoreView* m_view = nullptr;
};

} // namespace tw::ui
