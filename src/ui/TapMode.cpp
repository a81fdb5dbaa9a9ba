// Tap mode's keys, its passes and the offset.
#include "ui/TapMode.h"

#include "lyrics/SlotTimes.h"
#include "textcodec/SongConverters.h"
#include "ui/EditHistory.h"
#include "ui/LyricsPanel.h"
#include "ui/PageView.h"
#include "ui/UiTexts.h"
#include "ui/WindowMemory.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QWidget>

namespace tw::ui {

// Turns key presses during playback into lyric placements. The application-wide event filter leads
// the keys to tap() and takeBack(), which lengthen or shorten the list of tap times in m_pass;
// replan() then lays the whole pass out on the song anew. The song thus changes while the pass
// runs, and endPass() hands the finished placement to the history as one edit. A pass begins with
// the first tap and ends when the player leaves the playing mode or tap mode is switched off.
TapMode::TapMode(Song& song, SequencerPlayer& player, PageView& page, LyricsPanel& panel, EditHistory& history,
    WindowMemory& memory, QWidget& window, QWidget& score, std::function<void(Slot)> playFrom,
    std::function<void(const QString&)> notice, QObject* parent)
    : QObject(parent),
      m_song(song),
      m_player(player),
      m_page(page),
      m_panel(panel),
      m_history(history),
      m_memory(memory),
      m_window(window),
      m_score(score),
      m_playFrom(std::move(playFrom)),
      m_notice(std::move(notice))
{
    connect(&m_player, &SequencerPlayer::deviceModeChanged, this, [this](int mode) {
        if (mode != kModePlaying)
            endPass();
    });
}

TapMode::~TapMode()
{
    if (m_on)
        qApp->removeEventFilter(this);
}

void TapMode::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    // The keys are wanted wherever the focus is in the window, the lyrics text included.
    if (on) {
        qApp->installEventFilter(this);
        m_notice(qs(kTapModeOn));
    } else {
        qApp->removeEventFilter(this);
        endPass();
    }
    emit switched(on);
}

void TapMode::setOffsetMs(int ms)
{
    m_offsetMs = ms;
    m_memory.setTapOffsetMs(ms);
}

void TapMode::recall()
{
    const int ms = m_memory.tapOffsetMs();
    // A value no dialog could have given is not taken.
    if (ms >= -kTapOffsetLimitMs && ms <= kTapOffsetLimitMs)
        m_offsetMs = ms;
}

void TapMode::askOffset(QWidget* parent)
{
    bool ok = false;
    const int ms = QInputDialog::getInt(parent, qs(kTapOffsetCaption), qs(kTapOffsetLabel), m_offsetMs,
        -kTapOffsetLimitMs, kTapOffsetLimitMs, 10, &ok);
    if (ok)
        setOffsetMs(ms);
}

bool TapMode::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_player.DeviceMode() != kModePlaying)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The panel counts also when it floats in a window of its own.
    const auto inside = [widget](QWidget& area) { return widget == &area || area.isAncestorOf(widget); };
    // The application's filter also sees key events sent to objects that are no widgets, such as a
    // QWindow; the failed cast lets those through, so one press is not counted twice.
    if (!widget || !(inside(m_window) || inside(m_panel)))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries KeypadModifier, so that one is allowed; with Shift, Ctrl or
    // Alt the key keeps its usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // A key held down taps once.
    const bool repeated = key->isAutoRepeat();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!repeated)
            tap();
        // Repeats are swallowed too, or a held Enter would reach the focused widget and break
        // lines in the lyrics text.
        return true;
    case Qt::Key_Space:
        if (widget != &m_score)
            return false;
        if (!repeated)
            tap();
        return true;
    case Qt::Key_Backspace:
        if (!repeated)
            takeBack();
        return true;
    default:
        return false;
    }
}

double TapMode::tapSongSeconds() const
{
    const double heard = m_song.Division > 0 ? m_song.Tempo.secondsAt(m_player.PlayTick(), m_song.Division) : 0.0;
    // Latency and offset are real time: 0.1 s of latency and an offset of 50 ms make 0.15 s, which
    // is turned into song time at the player's speed before it is taken off.
    const double lateBy = m_player.OutputLatency() + m_offsetMs / 1000.0;
    return heard - lyrics::songSecondsAtSpeed(lateBy, m_player.Speed());
}

bool TapMode::startPass()
{
    if (!m_song.Lyrics().created())
        return false;
    LyricsPanel::SyllablesFromCursor from = m_panel.syllablesFromCursor();
    if (from.syllables.empty()) {
        m_notice(qs(kNoSyllablesToPlace));
        return false;
    }
    m_pass = Pass{std::move(from.syllables), from.first, {}, {}};
    return true;
}

bool TapMode::replan(Pass& pass)
{
    // The old placement comes off first, so that planTaps() sees the song without this pass's
    // taps.
    lyrics::undoPlacement(m_song, pass.plan.placement);
    lyrics::TapPlan plan = lyrics::planTaps(m_song, pass.syllables, pass.first, pass.songSeconds, m_song.SongLength,
        textcodec::songEncoder(m_song.Encoding));
    if (!plan.placement.problems.empty()) {
        // Puts the earlier placement back; pass.plan is still the old one, so plan and song agree
        // again.
        lyrics::applyPlacement(m_song, pass.plan.placement);
        m_notice(QString::fromStdString(lyrics::problemText(plan.placement.problems.front())));
        return false;
    }
    // The pass replaces every lyric from its first tapped slot on, so that nothing of an
    // earlier placement stays among the taps.
    if (!plan.placement.lyrics.empty())
        lyrics::replaceLyricsFrom(m_song, plan.placement, plan.placement.lyrics.front().slot);
    // pass.plan must match what lies on the song, for the next replan() undoes it and endPass()
    // records it.
    pass.plan = std::move(plan);
    lyrics::applyPlacement(m_song, pass.plan.placement);
    return true;
}

void TapMode::tap()
{
    if (!m_pass && !startPass())
        return;
    Pass& pass = *m_pass;
    // A pass that began at syllable 4 and keeps 3 taps goes on with index 7; in a list of 7 that
    // is past the end.
    const std::size_t next = pass.first + pass.songSeconds.size();
    if (next >= pass.syllables.size()) {
        m_notice(qs(kNoSyllableLeftToTap));
        return;
    }
    pass.songSeconds.push_back(tapSongSeconds());
    // A tap the song cannot take (a syllable it cannot hold, or no slot left after the
    // one before) places nothing.
    if (!replan(pass) || pass.plan.placement.lyrics.size() < pass.songSeconds.size()) {
        // If replan() failed, the old placement is back already; if it placed fewer lyrics than
        // taps, this second run without the new tap restores it.
        pass.songSeconds.pop_back();
        replan(pass);
        return;
    }
    drawSlot(pass.plan.placement.lyrics.back().slot);
    m_panel.selectSyllable(pass.syllables, next + 1);
}

void TapMode::takeBack()
{
    if (!m_pass || m_pass->songSeconds.empty())
        return;
    Pass& pass = *m_pass;
    // Read before replan(), which replaces the plan. tap() keeps a lyric for each tap time, so
    // back() exists here.
    const Slot removed = pass.plan.placement.lyrics.back().slot;
    const Tick removedTick = pass.plan.placement.lyrics.back().tick;
    pass.songSeconds.pop_back();
    replan(pass);
    drawSlot(removed);
    m_panel.selectSyllable(pass.syllables, pass.first + pass.songSeconds.size());
    // A syllable taken back at 10 s of song time restarts the song at the slot nearest to 8 s.
    m_playFrom(lyrics::slotNearestTime(m_song, lyrics::secondsAtTick(m_song, removedTick) - kReplaySeconds));
}

void TapMode::endPass()
{
    if (!m_pass)
        return;
    const Pass pass = std::move(*m_pass);
    // Emptied before the history is told, so that a call of endPass() set off by the recording
    // finds no pass.
    m_pass.reset();
    SongEdit edit = lyrics::placementEdit(pass.plan.placement);
    // The song holds the taps already; the history only learns how to take them back.
    m_history.record(qs(kStepTapLyrics), std::move(edit));
    if (!pass.songSeconds.empty())
        m_notice(QString::fromStdString(lyrics::tapReportText(pass.plan.report)));
    m_panel.updateCount();
}

void TapMode::drawSlot(Slot s)
{
    if (m_page.layout().shows(s))
        m_page.drawer().DrawSlot(s);
}

} // namespace tw::ui
