// The score view's keys and wheel.
#include "ui/ScoreNavigation.h"

#include "model/MelodyNotes.h"
#include "model/SongTiming.h"
#include "ui/LyricEntry.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"
#include "ui/UiTexts.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace tw::ui {

// Turns key presses, wheel turns and a chosen bar number into moves through the song. The free
// functions only search the song and return a place, or nothing when there is none. The key
// methods pass that result to moveCurrentTo, which limits it to the song, hands it to LyricEntry
// and then runs m_moved. Page turns and scrolling go through the scroll bar instead and leave the
// current slot alone. Until watch() has been called, no key or wheel turn arrives here.
std::optional<Slot> NoteBeside(const Song& song, Slot from, bool forward)
{
    std::optional<Slot> nearest;
    // Tracks count from 1, and the smallest of the three limits wins: a TrackCount of 5 with 3
    // records in the list searches tracks 1 to 3.
    const int tracks = std::min({song.TrackCount, static_cast<int>(song.TrackList.size()), kTrackBoxes});
    for (int t = 1; t <= tracks; ++t) {
        if (song.TrackVisibility(t) != kTrackShown)
            continue;
        const TrackRec& track = song.Tracks(t);
        const std::optional<Slot> s = forward ? track.nextSlotWithNotes(from) : track.previousSlotWithNotes(from);
        // Going forward the smallest slot wins, going back the largest: from slot 10, tracks
        // offering 14 and 12 give 12.
        if (s && (!nearest || (forward ? *s < *nearest : *s > *nearest)))
            nearest = s;
    }
    return nearest;
}

namespace {

bool hasMelody(const Song& song)
{
    // Track numbers start at 1, so 0 means no melody, and so does a number beyond the tracks
    // present; the callers then never ask for such a track.
    return song.MelodyTrack >= 1 && song.MelodyTrack <= std::min(song.TrackCount, static_cast<int>(song.TrackList.size()));
}

} // namespace

std::optional<Slot> SungNoteBeside(const Song& song, Slot from, bool forward)
{
    if (!hasMelody(song))
        return NoteBeside(song, from, forward);
    if (forward) {
        // Starting at `from + 1` leaves out the note at `from` itself, so repeated moves advance.
        // Taking front() here and back() below relies on melodyNotes giving the notes in slot
        // order.
        const std::vector<MelodyNote> notes = melodyNotes(song, song.MelodyTrack, from + 1, song.SongLength);
        return notes.empty() ? std::nullopt : std::optional<Slot>(notes.front().slot);
    }
    // Nothing lies before slot 0, and `from - 1` would be negative.
    if (from <= 0)
        return std::nullopt;
    const std::vector<MelodyNote> notes = melodyNotes(song, song.MelodyTrack, 0, from - 1);
    return notes.empty() ? std::nullopt : std::optional<Slot>(notes.back().slot);
}

std::optional<Slot> LastSungNote(const Song& song)
{
    // A note in the song's last slot counts, as one after `SongLength - 1`.
    return SungNoteBeside(song, song.SongLength + 1, false);
}

std::optional<SyllablePlace> LineStartBeside(const Song& song, SyllablePlace from, bool forward)
{
    const LyricArray& lyrics = song.Lyrics();
    std::optional<SyllablePlace> nearest;
    const LyricEvents& events = lyrics.events();
    // The scan relies on the events being in order of place. Forward it stops at the first line
    // start past `from`; backward it keeps overwriting `nearest`, so the last one before `from`
    // remains.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string& text = events[i].text;
        if (!text.starts_with('\\') && !text.starts_with('/'))
            continue;
        const Slot slot = lyrics.slotOf(events[i]);
        // An event's index less that of its slot's first event is its part: event 7 in a slot
        // whose events start at 5 is part 2.
        const SyllablePlace place{slot, i - lyrics.firstIndexOf(slot)};
        // Places compare by slot and then by part, so two line starts within one slot are reached
        // one after the other.
        if (forward && place > from)
            return place;
        if (!forward && place < from)
            nearest = place;
    }
    return nearest;
}

std::optional<Slot> FirstSlotOfBar(const Song& song, std::int64_t bar)
{
    if (!song.Lyrics().created() || song.Division <= 0 || bar < 1 || bar > LastBar(song))
        return std::nullopt;
    const Tick end = firstTickOfSlot(song.SongLength, song.Division);
    for (const BarStart& start : song.Meter.barsBetween(0, end, song.Division))
        if (start.number == bar) {
            // The first slot heard within the bar, as the status bar counts a slot's bar by
            // its first tick.
            Slot slot = slotOfTick(start.tick, song.Division);
            // A slot that begins before the bar does belongs to the bar before: for a bar at tick
            // 100 and a slot starting at tick 90, the next slot is taken.
            if (firstTickOfSlot(slot, song.Division) < start.tick)
                ++slot;
            // The step to the next slot could pass the end of the song.
            return std::min(slot, song.SongLength);
        }
    return std::nullopt;
}

std::int64_t LastBar(const Song& song)
{
    // The 0 returned here makes FirstSlotOfBar refuse every bar and askBar return without asking.
    if (!song.Lyrics().created() || song.Division <= 0)
        return 0;
    return song.Meter.barBeatAt(firstTickOfSlot(song.SongLength, song.Division), song.Division).bar;
}

ScoreNavigation::ScoreNavigation(Song& song, SequencerPlayer& player, PageView& page, QScrollBar& scrollBar,
    LyricEntry& entry, std::function<void()> moved, QObject* parent)
    : QObject(parent), m_song(song), m_player(player), m_page(page), m_scrollBar(scrollBar), m_entry(entry),
      m_moved(std::move(moved))
{
}

void ScoreNavigation::watch(ScoreView& view)
{
    // eventFilter tells the view's keys from the scroll bar's by this pointer.
    m_view = &view;
    view.installEventFilter(this);
    m_scrollBar.installEventFilter(this);
    connect(&view, &ScoreView::wheelTurned, this, [this](int notches) { scrollBy(notches); });
}

bool ScoreNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // True keeps the key from the view; false lets the view handle it as usual.
    if (watched == m_view)
        return viewKey(key->key(), key->modifiers());
    // The scroll bar's own Page Up goes to later slots, as a vertical one goes up.
    if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
        turnPage(key->key() == Qt::Key_PageDown);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ScoreNavigation::viewKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's arrows, Home and End are the same keys.
    modifiers &= ~Qt::KeypadModifier;
    // The modifiers must match exactly, so Ctrl+Shift+Left is neither plain nor ctrl and is left
    // to the view.
    const bool plain = modifiers == Qt::NoModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (plain)
            moveCurrentBy(key == Qt::Key_Right ? 1 : -1);
        else if (ctrl)
            moveToNote(key == Qt::Key_Right);
        else
            return false;
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl)
            return false;
        moveToLine(key == Qt::Key_Down);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!plain)
            return false;
        moveToEnd(key == Qt::Key_End);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!plain)
            return false;
        turnPage(key == Qt::Key_PageDown);
        return true;
    case Qt::Key_Space:
        if (!plain)
            return false;
        playOrStop();
        return true;
    default:
        return false;
    }
}

void ScoreNavigation::moveCurrentTo(Slot s, std::size_t part)
{
    // Before a load there is no slot to move to; the song's ends stop a move.
    if (!m_song.Lyrics().created())
        return;
    // The lyrics may hold fewer slots than the song's length: with SongLength 100 and 90 lyric
    // slots the last is 89, and a move to 95 ends there.
    const Slot last = std::min(m_song.SongLength, m_song.Lyrics().size() - 1);
    const Slot target = std::clamp<Slot>(s, 0, last);
    // The part counts too, as a move to another syllable of the same slot is still a move. When
    // nothing changes, m_moved does not run.
    if (target == m_song.Current() && part == m_song.Sheet.CurrentPart)
        return;
    m_entry.makeCurrent(target, part);
    if (m_moved)
        m_moved();
}

void ScoreNavigation::moveCurrentBy(Slot count)
{
    // The part is left at its default of 0, so the move lands on the first syllable of the new
    // slot.
    moveCurrentTo(m_song.Current() + count);
}

void ScoreNavigation::moveToNote(bool forward)
{
    // With no further note the current slot stays where it is.
    if (const std::optional<Slot> note = SungNoteBeside(m_song, m_song.Current(), forward))
        moveCurrentTo(*note);
}

void ScoreNavigation::moveToLine(bool forward)
{
    if (!m_song.Lyrics().created())
        return;
    const SyllablePlace from{m_song.Current(), m_song.Sheet.CurrentPart};
    if (const std::optional<SyllablePlace> line = LineStartBeside(m_song, from, forward))
        moveCurrentTo(line->slot, line->part);
}

void ScoreNavigation::moveToEnd(bool last)
{
    // The last note, where the singing ends; the song's end only when it has no notes.
    moveCurrentTo(last ? LastSungNote(m_song).value_or(m_song.SongLength) : 0);
}

void ScoreNavigation::moveToBar(std::int64_t bar)
{
    if (const std::optional<Slot> slot = FirstSlotOfBar(m_song, bar))
        moveCurrentTo(*slot);
}

void ScoreNavigation::askBar(QWidget* parent)
{
    // A last bar of at least 1 also means that the song is loaded and Division is positive, which
    // the tick sums below need.
    const std::int64_t last = LastBar(m_song);
    if (last < 1)
        return;
    const Tick at = firstTickOfSlot(m_song.Current(), m_song.Division);
    // Bars are 64-bit but the dialog takes int, so the numbers are held within 1 to INT_MAX.
    const auto clampToInt = [](std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, 1, INT_MAX)); };
    bool ok = false;
    const int bar = QInputDialog::getInt(parent, qs(kGoToBarCaption), qs(kGoToBarLabel),
        clampToInt(m_song.Meter.barBeatAt(at, m_song.Division).bar), 1, clampToInt(last), 1, &ok);
    // Cancelling leaves ok false, and the number returned is then ignored.
    if (ok)
        moveToBar(bar);
}

void ScoreNavigation::turnPage(bool later)
{
    m_scrollBar.triggerAction(later ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
}

void ScoreNavigation::scrollBy(int count)
{
    // The scroll bar keeps the value within the song; its change handler redraws.
    const qint64 wanted = qint64{m_scrollBar.value()} + qint64{count} * m_scrollBar.singleStep();
    m_scrollBar.setValue(static_cast<int>(std::clamp<qint64>(wanted, m_scrollBar.minimum(), m_scrollBar.maximum())));
}

void ScoreNavigation::playOrStop()
{
    // As the transport's buttons, so that following starts and ends as it does for them.
    if (m_player.DeviceMode() == kModePlaying)
        m_player.pressStop();
    else
        m_player.pressPlay();
}

} // namespace tw::ui
