// The score view's keys and wheel.
#include "ui/ScoreNavigation.h"

#include "ui/LyricEntry.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace tw::ui {

std::optional<Slot> NoteBeside(const Song& song, Slot from, bool forward)
{
    std::optional<Slot> nearest;
    const int tracks = std::min({song.TrackCount, static_cast<int>(song.TrackList.size()), kTrackBoxes});
    for (int t = 1; t <= tracks; ++t) {
        if (song.TrackVisibility(t) != kTrackShown)
            continue;
        const TrackRec& track = song.Tracks(t);
        const std::optional<Slot> s = forward ? track.nextSlotWithNotes(from) : track.previousSlotWithNotes(from);
        if (s && (!nearest || (forward ? *s < *nearest : *s > *nearest)))
            nearest = s;
    }
    return nearest;
}

ScoreNavigation::ScoreNavigation(Song& song, SequencerPlayer& player, PageView& page, QScrollBar& scrollBar,
    LyricEntry& entry, std::function<void()> moved, QObject* parent)
    : QObject(parent), m_song(song), m_player(player), m_page(page), m_scrollBar(scrollBar), m_entry(entry),
      m_moved(std::move(moved))
{
}

void ScoreNavigation::watch(ScoreView& view)
{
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

void ScoreNavigation::moveCurrentTo(Slot s)
{
    // Before a load there is no slot to move to; the song's ends stop a move.
    if (!m_song.Lyrics().created())
        return;
    const Slot last = std::min(m_song.SongLength, m_song.Lyrics().size() - 1);
    const Slot target = std::clamp<Slot>(s, 0, last);
    if (target == m_song.Current())
        return;
    m_entry.makeCurrent(target);
    if (m_moved)
        m_moved();
}

void ScoreNavigation::moveCurrentBy(Slot count)
{
    moveCurrentTo(m_song.Current() + count);
}

void ScoreNavigation::moveToNote(bool forward)
{
    if (const std::optional<Slot> note = NoteBeside(m_song, m_song.Current(), forward))
        moveCurrentTo(*note);
}

void ScoreNavigation::moveToEnd(bool last)
{
    moveCurrentTo(last ? m_song.SongLength : 0);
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
