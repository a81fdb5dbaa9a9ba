// Lyric entry and slot selection.
#include "ui/LyricEntry.h"

#include "model/LyricTicks.h"

#include "model/MelodyGuess.h"
#include "score/ScoreDrawer.h"
#include "ui/EditHistory.h"
#include "ui/PageView.h"
#include "ui/SongText.h"
#include "ui/UiTexts.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace tw::ui {

JumpEnd JumpToNextNote(const Song& song, Slot current, Slot f, Slot songLength, int pageSlots)
{
    // With a melody chosen the jump follows it; otherwise any shown track's note stops it.
    Slot target = songLength;
    if (const std::optional<Slot> melody = nextMelodySlot(song, current, songLength)) {
        target = *melody;
    } else {
        const int tracks = std::min(song.TrackCount, static_cast<int>(song.TrackList.size()));
        for (int t = 1; t <= tracks; ++t) {
            if (song.TrackVisibility(t) != kTrackShown)
                continue;
            const std::optional<Slot> next = song.Tracks(t).nextSlotWithNotes(current);
            if (next && *next < target)
                target = *next;
        }
    }

    // The walk turns the page first at the slot after current or just past the page's
    // last column, whichever is later; from then on every page turn, each turn putting the
    // slot examined in the third column.
    const Slot turn = score::pageTurnOf(pageSlots);
    const Slot back = pageSlots - turn;
    const Slot firstTurn = std::max(current + 1, f + pageSlots);
    if (target >= firstTurn)
        f = firstTurn - back + (target - firstTurn) / turn * turn;
    return {target, f};
}

LyricEntry::LyricEntry(Song& song, SequencerPlayer& player, PageView& page, QScrollBar& scrollBar,
    QLineEdit& lyricBox, EditHistory& history, std::function<bool()> jumpOption)
    : m_song(song), m_player(player), m_page(page), m_scrollBar(scrollBar), m_lyricBox(lyricBox),
      m_history(history), m_jumpOption(std::move(jumpOption))
{
    // The end of an audition's play, whichever way it ends.
    connect(&m_player, &SequencerPlayer::deviceModeChanged, this, [this](int mode) {
        if (mode != kModePlaying && m_audition)
            endAudition();
    });
}

Slot LyricEntry::lastSlot() const
{
    return std::min(m_song.SongLength, m_song.Lyrics().size() - 1);
}

bool LyricEntry::markOnPage() const
{
    const Slot f = m_page.FirstVisibleSlot();
    return f <= m_song.Current() && m_song.Current() <= f + m_page.drawer().pageTurn();
}

void LyricEntry::drawSlotIn(int colour, Slot s)
{
    m_page.drawer().canvas().setForeColor(colour);
    m_page.drawer().DrawSlot(s);
    m_page.drawer().canvas().setForeColor(kBlack);
}

void LyricEntry::showCurrentLyric()
{
    const std::optional<std::size_t> selected = m_song.Sheet.selected();
    m_lyricBox.setText(selected ? fromSongText(m_song.Lyrics().events()[*selected].text, m_song.Encoding) : QString());
}

void LyricEntry::makeCurrent(Slot s, std::size_t part)
{
    if (!m_song.Lyrics().holds(s)) {
        m_page.redrawPage();
        return;
    }
    m_song.Current() = s;
    m_song.Sheet.CurrentPart = part;
    const Slot f = m_page.FirstVisibleSlot();
    // Where the slot is off the page, the page turns to show it in its third column, as
    // Add Lyric's jump leaves it.
    const score::PageLayout page = m_page.layout();
    const Slot back = page.slotCount() - page.turn();
    Slot wanted = f;
    if (s < f || s > f + page.turn())
        wanted = std::clamp<Slot>(s - back, 0, m_scrollBar.maximum());
    if (wanted != f)
        m_scrollBar.setValue(static_cast<int>(wanted)); // its handler redraws the page
    else
        m_page.redrawPage();
    showCurrentLyric();
}

void LyricEntry::addLyric()
{
    const Slot current = m_song.Current();
    // Before the first load there is no slot to put a lyric under.
    if (!m_song.Lyrics().holds(current))
        return;
    Canvas& canvas = m_page.drawer().canvas();
    canvas.setForeColor(kBrightWhite); // erases the slot's notes and old lyric
    m_page.drawer().DrawSlot(current);
    const std::vector<int> linesBefore = m_page.drawer().LyricLines();
    // The text replaces the selected syllable, keeping its tick; with none selected it goes
    // on the slot's next melody note that has no syllable yet.
    const std::string text = toSongText(m_lyricBox.text(), m_song.Encoding);
    const std::span<const LyricEvent> before = m_song.Lyrics().column(current);
    LyricEvents column(before.begin(), before.end());
    const std::size_t part = m_song.Sheet.CurrentPart;
    const Tick written = part < column.size() ? column[part].tick : lyricTickIn(m_song, current, true);
    // Below four ticks a quarter note a slot may hold no tick: the lyric goes to the slot
    // that holds the tick it is written at.
    const Slot target = m_song.Lyrics().slotOf(written);
    if (!m_song.Lyrics().holds(target))
        return;
    if (target != current) {
        const std::span<const LyricEvent> there = m_song.Lyrics().column(target);
        column.assign(there.begin(), there.end());
        column.push_back({written, text});
    } else if (part < column.size()) {
        column[part].text = text;
    } else {
        column.push_back({written, text});
    }
    SongEdit edit = SongEdit::ofColumns(m_song, {{target, column}}, current);
    edit.apply(m_song, true);
    m_history.record(qs(kStepAddLyric), std::move(edit));
    canvas.setForeColor(kBlack);
    m_page.drawer().DrawSlot(current);
    // A syllable of another width may move its neighbours' lines: then the page is drawn
    // anew rather than over ink left where they were.
    const bool relaid = m_page.drawer().LyricLines() != linesBefore;

    // The slot's next syllable, or its next melody note without one, comes before the jump.
    const std::optional<std::size_t> within = nextInSlot(current, written);
    // The current slot stays within the song: it moves on only from below its last slot.
    const Slot last = lastSlot();
    if (within) {
        m_song.Sheet.CurrentPart = *within;
    } else if (current < last) {
        m_song.Sheet.CurrentPart = 0;
        if (m_jumpOption()) {
            const Slot f = m_page.FirstVisibleSlot();
            const JumpEnd end = JumpToNextNote(m_song, current, f, last, static_cast<int>(m_page.layout().slotCount()));
            m_song.Current() = end.current;
            // One page turn straight to where the walk would end; the scroll bar's handler
            // redraws that page.
            if (end.firstVisible != f)
                m_scrollBar.setValue(static_cast<int>(std::min<Slot>(end.firstVisible, m_scrollBar.maximum())));
        } else {
            m_song.Current() = current + 1;
        }
    }

    showCurrentLyric();
    if (relaid)
        m_page.redrawPage();
    else
        drawSlotIn(kLightRed, m_song.Current());
}

void LyricEntry::clearLyric()
{
    const Slot current = m_song.Current();
    if (!m_song.Lyrics().holds(current))
        return;
    Canvas& canvas = m_page.drawer().canvas();
    canvas.setForeColor(kBrightWhite);
    m_page.drawer().DrawSlot(current);
    const std::vector<int> linesBefore = m_page.drawer().LyricLines();
    m_lyricBox.clear();
    // The selected syllable goes; the slot's others stay.
    const std::span<const LyricEvent> before = m_song.Lyrics().column(current);
    LyricEvents column(before.begin(), before.end());
    if (m_song.Sheet.CurrentPart < column.size())
        column.erase(column.begin() + static_cast<std::ptrdiff_t>(m_song.Sheet.CurrentPart));
    SongEdit edit = SongEdit::ofColumns(m_song, {{current, column}}, current);
    edit.apply(m_song, true);
    m_history.record(qs(kStepClearLyric), std::move(edit));
    canvas.setForeColor(kLightRed);
    m_page.drawer().DrawSlot(current);
    canvas.setForeColor(kBlack);
    if (m_page.drawer().LyricLines() != linesBefore)
        m_page.redrawPage();
}

std::optional<Slot> LyricEntry::slotUnder(double xTwips, double yTwips) const
{
    const std::optional<Slot> c = m_page.layout().hitTest(xTwips, yTwips);
    // Left of the first column or past the song's end there is no slot to select or play.
    if (!c || *c < 0 || *c > lastSlot())
        return std::nullopt;
    return c;
}

void LyricEntry::mousePressed(Qt::MouseButton button, double xTwips, double yTwips)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    // Selecting needs a song; hearing it needs a player that can play it.
    if (!m_song.Lyrics().created() || (button == Qt::LeftButton && !m_player.Playable()))
        return;
    const std::optional<Slot> c = slotUnder(xTwips, yTwips);
    if (!c)
        return;
    if (button == Qt::LeftButton)
        audition(*c);
    else
        select(*c);
}

void LyricEntry::audition(Slot c)
{
    stopAudition();
    drawSlotIn(kLightGreen, c);
    m_audition = c;
    m_player.setWait(false);
    m_player.setFrom(c);
    m_player.setTo(c + 2);
    m_player.Play();
    // A stretch with nothing to play ends at once.
    if (m_audition && m_player.DeviceMode() != kModePlaying)
        endAudition();
}

void LyricEntry::stopAudition()
{
    if (!m_audition)
        return;
    if (m_player.DeviceMode() == kModePlaying)
        m_player.Stop(); // its mode change ends the audition
    if (m_audition)
        endAudition();
}

void LyricEntry::endAudition()
{
    const Slot c = *m_audition;
    m_audition.reset();
    // The transport's Play plays from the first visible slot to the end.
    m_player.setFrom(m_page.FirstVisibleSlot());
    m_player.setTo(m_song.SongLength);
    if (!m_song.Lyrics().holds(c))
        return; // the song was replaced meanwhile
    m_page.drawer().DrawSlot(c);
    if (markOnPage())
        drawSlotIn(kLightRed, m_song.Current());
}

void LyricEntry::select(Slot c)
{
    if (markOnPage())
        m_page.drawer().DrawSlot(m_song.Current()); // in black, taking the red away
    m_song.Current() = c;
    m_song.Sheet.CurrentPart = 0; // the slot's first syllable
    showCurrentLyric();
    drawSlotIn(kLightRed, c);
    // What is typed now replaces the slot's lyric, and Enter stores it.
    m_lyricBox.setFocus(Qt::MouseFocusReason);
    m_lyricBox.selectAll();
}

std::optional<std::size_t> LyricEntry::nextInSlot(Slot s, Tick after) const
{
    const std::span<const LyricEvent> column = m_song.Lyrics().column(s);
    for (std::size_t k = 0; k < column.size(); ++k)
        if (column[k].tick > after)
            return k;
    for (Tick t : lyricTicksIn(m_song, s))
        if (t > after)
            return column.size(); // a new syllable, on that note
    return std::nullopt;
}

void LyricEntry::stepSyllable(bool forward)
{
    const std::optional<LyricSheet::Syllable> to =
        forward ? m_song.Sheet.nextSyllable() : m_song.Sheet.previousSyllable();
    if (to)
        makeCurrent(to->slot, to->part);
}

} // namespace tw::ui
