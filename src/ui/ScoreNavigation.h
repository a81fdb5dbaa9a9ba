// Moving about the song from the score view as music programs do: Left and Right move the
// current slot by one, Ctrl with them to the previous or next melody note, Ctrl with Up and
// Down to the previous or next lyric line's first syllable, Home to the start and End to
// the last note, the page following; Page Up and Page Down turn the page earlier and later
// (also on the scroll bar); the wheel scrolls a slot a notch; the Space bar plays and stops.
// Edit > Go to Bar moves to a bar's first slot.
#pragma once

#include "model/Song.h"
#include "playback/SequencerPlayer.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class QScrollBar;
class QWidget;

namespace tw {
class ScoreView;
}

namespace tw::ui {

class LyricEntry;
class PageView;

// The nearest slot after (forward) or before `from` where a shown track has a note.
std::optional<Slot> NoteBeside(const Song& song, Slot from, bool forward);
// The same for the notes to sing: the melody's, or any shown track's when there is no melody.
std::optional<Slot> SungNoteBeside(const Song& song, Slot from, bool forward);
// The slot of the song's last note to sing, by the same rule; nothing for a song without notes.
std::optional<Slot> LastSungNote(const Song& song);

// A syllable's place: its slot and its index among the slot's syllables.
struct SyllablePlace {
    Slot slot = 0;
    std::size_t part = 0;
    auto operator<=>(const SyllablePlace&) const = default;
};
// The first syllable of the nearest lyric line after (forward) or before `from`: a syllable
// whose text starts with "\" (a new screen) or "/" (a new line).
std::optional<SyllablePlace> LineStartBeside(const Song& song, SyllablePlace from, bool forward);
// The first slot of bar `bar` (1 for the first); nothing for a bar the song does not reach.
std::optional<Slot> FirstSlotOfBar(const Song& song, std::int64_t bar);
// The song's last bar, 0 before a load.
std::int64_t LastBar(const Song& song);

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
    void moveToLine(bool forward);
    void moveToEnd(bool last);
    void moveToBar(std::int64_t bar);
    // Go to Bar: asks for the bar, the current one offered.
    void askBar(QWidget* parent);
    void turnPage(bool later);
    void scrollBy(int count);
    void playOrStop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool viewKey(int key, Qt::KeyboardModifiers modifiers);
    void moveCurrentTo(Slot s, std::size_t part = 0);

    Song& m_song;
    SequencerPlayer& m_player;
    PageView& m_page;
    QScrollBar& m_scrollBar;
    LyricEntry& m_entry;
    std::function<void()> m_moved;
    ScoreView* m_view = nullptr;
};

} // namespace tw::ui
