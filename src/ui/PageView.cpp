// The main window's page redraws.
#include "ui/PageView.h"

#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace tw::ui {

// The scroll bar holds the only record of where the page starts, and each redraw reads it afresh.
// Drawing goes through the drawer, which is handed this object as its ScorePage. The full redraws
// leave all the steps to RedrawPage, while the partial ones clear the canvas, draw the staves and
// then add what they need on top.
PageView::PageView(Song& song, SequencerPlayer& player, QScrollBar& scrollBar, Canvas& canvas)
    : m_song(song), m_player(player), m_scrollBar(scrollBar), m_drawer(song, canvas, *this)
{
}

Slot PageView::FirstVisibleSlot() const
{
    return m_scrollBar.value();
}

bool PageView::SongOpen() const
{
    return m_song.Lyrics().created();
}

Slot PageView::SongLength() const
{
    return m_song.SongLength;
}

std::vector<BarMark> PageView::BarsBetween(Slot first, Slot last) const
{
    if (!SongOpen())
        return {};
    return BarMarks(m_song, first, std::min(last, m_song.SongLength));
}

void PageView::setPageSlots(int columns, int rows)
{
    m_pageSlots = std::max(columns, score::kMinPageSlots);
    m_pageRows = std::max(rows, 1);
    // Without a song the sizes are only kept; setUpScrollBar works the page step out from them
    // later.
    if (SongOpen())
        m_scrollBar.setPageStep(pageStep());
}

int PageView::pageStep() const
{
    // The scroll bar counts in int; no view is tall and wide enough to pass it.
    return static_cast<int>(std::min<Slot>(layout().turn(), std::numeric_limits<int>::max()));
}

void PageView::redrawPage()
{
    m_drawer.RedrawPage();
}

void PageView::scrolled()
{
    m_drawer.RedrawPage();
    m_player.setFrom(FirstVisibleSlot());
}

void PageView::redrawAfterDialog()
{
    clearWithStaff();
    if (SongOpen()) {
        m_drawer.DrawNotes(FirstVisibleSlot());
        m_drawer.DrawLyrics(FirstVisibleSlot());
    }
}

void PageView::redrawForTracks()
{
    if (!SongOpen())
        return;
    clearWithStaff();
    m_drawer.DrawNotes(FirstVisibleSlot());
    m_drawer.DrawLyrics(FirstVisibleSlot());
}

void PageView::transpose(int octaves)
{
    m_song.OctaveShift += octaves;
    clearWithStaff();
    m_drawer.DrawNotes(FirstVisibleSlot());
}

void PageView::setUpScrollBar(Slot songLength)
{
    const Slot maximum = std::clamp<Slot>(songLength, 0, std::numeric_limits<int>::max());
    m_scrollBar.setMinimum(0);
    // A lower maximum can move the value by itself: a bar at 500 given a 200-slot song drops to
    // 200 here, and setValue(0) then moves it again. A bar already at 0 reports no change.
    m_scrollBar.setMaximum(static_cast<int>(maximum));
    m_scrollBar.setSingleStep(1);
    m_scrollBar.setPageStep(pageStep());
    m_scrollBar.setValue(0);
}

void PageView::clearWithStaff()
{
    m_drawer.canvas().clear();
    m_drawer.DrawStaff();
}

} // namespace tw::ui
