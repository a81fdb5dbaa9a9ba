// The handlers of the player's notifications, run on the UI thread between other events
// (also inside a modal dialog's event loop).
#include "playback/PlaybackFollower.h"

#include <algorithm>
#include <iterator>

namespace tw {

void PlaybackFollower::RewindPressed(bool& cancel)
{
    // The player's own rewind is not wanted: the first page is shown here instead.
    cancel = true;
    if (m_player.DeviceMode() == kModePlaying) {
        m_player.setStatusInterval(0);
        m_player.Stop();
        forgetTicks();
        showCurrentLyric();
    }
    m_window.drawer().DrawSlot(0); // in the colour that is current, black
    // Slot 0 lies in every range the scroll bar is ever given.
    m_window.setFirstVisibleSlot(0);
}

void PlaybackFollower::PlayPressed()
{
    forgetTicks();
    m_player.setStatusInterval(1);
}

void PlaybackFollower::StopPressed()
{
    forgetTicks();
    m_player.setStatusInterval(0);
    showStoppedPage();
    // The box shows again what Enter would store, not the last lyric sung.
    showCurrentLyric();
}

void PlaybackFollower::showStoppedPage()
{
    // The page where playback got to, without its green marks: a page turn that the ticks
    // had not made yet is made now.
    const Slot f = m_window.FirstVisibleSlot();
    const Slot p = m_player.PlayPosition();
    const Slot turn = m_window.drawer().pageTurn();
    if (inSong(p) && (p < f || p > f + turn)) {
        const Slot page = p - p % turn;
        // The scroll handler redraws the page it turns to.
        if (page != f && m_window.setFirstVisibleSlot(page))
            return;
    }
    m_window.drawer().RedrawPage();
}

void PlaybackFollower::showCurrentLyric()
{
    if (const std::optional<std::string> lyric = selectedLyric())
        m_window.setLyricText(*lyric);
}

void PlaybackFollower::StatusTick()
{
    ScoreDrawer& drawer = m_window.drawer();
    const bool stopped = m_player.DeviceMode() == kModeStopped;
    if (stopped) {
        // The first tick after a play ended on its own switches the ticks off. The staves
        // and the notes from the play position go over the picture that is there, without
        // clearing it (the window's own surface, which would be cleared here, holds nothing).
        m_player.setStatusInterval(0);
        drawer.DrawStaff();
        if (inSong(m_player.PlayPosition()))
            drawer.DrawNotes(m_player.PlayPosition());
        showCurrentLyric();
    }

    const Slot p = m_player.PlayPosition();
    const std::optional<Tick> tick = tickIn(p);
    if (const std::optional<std::string> lyric = sungLyric(p, tick))
        m_window.setLyricText(*lyric);
    const std::optional<Slot> turn = pageTurnFor(p);
    if (stopped) {
        forgetTicks();
    } else {
        m_lastTick = p;
        m_lastPlayTick = tick;
    }
    // A page the scroll bar cannot show ends the handler, as a failed step ends any.
    if (turn && !m_window.setFirstVisibleSlot(*turn))
        return;
    drawSlotIn(kLightGreen, p);
}

void PlaybackFollower::PlayerResync()
{
    forgetTicks();
    // Clear, staves, and for a playable song the notes, the lyrics and the red mark of the
    // page the scroll bar shows.
    m_window.drawer().RedrawPage();
    m_player.setFrom(m_window.FirstVisibleSlot());
    showCurrentLyric();
}

bool PlaybackFollower::inSong(Slot s) const
{
    return m_player.DeviceMode() != kModeNotOpen && s >= 0 && s <= m_player.SongLength();
}

std::optional<std::string> PlaybackFollower::selectedLyric() const
{
    const LyricArray& lyrics = m_song.Lyrics();
    if (!lyrics.holds(m_song.Current()))
        return std::nullopt;
    const std::optional<std::size_t> selected = m_song.Sheet.selected();
    return selected ? lyrics.events()[*selected].text : std::string();
}

void PlaybackFollower::forgetTicks()
{
    m_lastTick.reset();
    m_lastPlayTick.reset();
}

std::optional<Tick> PlaybackFollower::tickIn(Slot p) const
{
    const LyricArray& lyrics = m_song.Lyrics();
    if (!lyrics.holds(p))
        return std::nullopt;
    // The position decides the slot: it is clamped to the song and the tick is not.
    return std::clamp(m_player.PlayTick(), lyrics.firstTick(p), lyrics.firstTick(p + 1) - 1);
}

std::optional<std::string> PlaybackFollower::sungLyric(Slot p, std::optional<Tick> tick) const
{
    if (!tick)
        return std::nullopt;
    const LyricEvents& events = m_song.Lyrics().events();
    const auto after = std::upper_bound(events.begin(), events.end(), *tick,
                                        [](Tick t, const LyricEvent& e) { return t < e.tick; });
    if (after == events.begin())
        return std::nullopt;
    // Only a syllable reached since the previous tick is new; on a play's first tick, or
    // after a jump back, one of the playing slot.
    const LyricEvent& sung = *std::prev(after);
    const bool fresh = !m_lastPlayTick || *tick < *m_lastPlayTick;
    const bool reached = fresh ? m_song.Lyrics().slotOf(sung) == p : sung.tick > *m_lastPlayTick;
    if (!reached || sung.text.empty())
        return std::nullopt;
    return sung.text;
}

std::optional<Slot> PlaybackFollower::pageTurnFor(Slot p) const
{
    if (!inSong(p))
        return std::nullopt;
    const Slot start = p - p % m_window.drawer().pageTurn();
    // Without a previous tick in this play, as if the previous slot had been seen: then
    // only a tick exactly at a multiple of the page turn turns, as it does whenever ticks are on time.
    // A late tick that passed a multiple turns to it still, so the marks stay on the view.
    const Slot previous = m_lastTick.value_or(p - 1);
    if (start == p || start > previous)
        return start;
    return std::nullopt;
}

void PlaybackFollower::drawSlotIn(int colour, Slot s)
{
    Canvas& canvas = m_window.drawer().canvas();
    canvas.setForeColor(colour);
    m_window.drawer().DrawSlot(s);
    canvas.setForeColor(kBlack);
}

} // namespace tw
