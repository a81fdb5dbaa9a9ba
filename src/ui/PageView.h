// The page the main window shows: its first visible slot is the scroll bar's value, and
// the window's handlers redraw it in the few ways they differ (with or without lyrics, the
// current-slot mark). A song that loaded is drawn whether or not the player can play it.
#pragma once

#include "playback/SequencerPlayer.h"
#include "score/ScoreDrawer.h"

class QScrollBar;

namespace tw::ui {

class PageView final : public ScorePage {
public:
    PageView(Song& song, SequencerPlayer& player, QScrollBar& scrollBar, Canvas& canvas);

    // ScorePage
    Slot FirstVisibleSlot() const override;
    bool SongOpen() const override;
    Slot SongLength() const override;
    int PageSlots() const override { return m_pageSlots; }
    int PageRows() const override { return m_pageRows; }
    std::int64_t ViewWidth() const override { return m_viewWidth; }
    // The bars of the song's time signatures, 4/4 where it gives none; none before a load.
    std::vector<BarMark> BarsBetween(Slot first, Slot last) const override;

    // The columns and rows the score view has room for (kMinPageSlots or more columns, one
    // or more rows). The scroll bar's trough then turns pages by two slots fewer than all
    // the rows show. Nothing is redrawn here.
    void setPageSlots(int columns, int rows = 1);
    // The page the scroll bar shows, laid out in the view's rows.
    score::PageLayout layout() const { return m_drawer.layout(); }
    // The score view's width in twips at its zoom, which the staves span. Nothing is redrawn here.
    void setViewWidth(std::int64_t twips) { m_viewWidth = twips; }

    ScoreDrawer& drawer() { return m_drawer; }
    const Song& song() const { return m_song; }

    // Paint, focus and Refresh Window: the full redraw with the current-slot mark.
    void redrawPage();
    // The scroll bar's value changed: the full redraw, then the next play starts at the
    // first visible slot.
    void scrolled();
    // After a dialog from the menus: staves, and the notes and lyrics of an open song;
    // no current-slot mark.
    void redrawAfterDialog();
    // A Tracks box changed: staves, notes and lyrics, unless no song is open.
    void redrawForTracks();
    // Transpose Up (-1) or Down (+1): the staves and the notes at their new heights only.
    void transpose(int octaves);

    // The scroll bar for an open song: 0 to songLength, arrows move one slot, the trough a
    // page turn (the slots shown less two), value 0. Each setting that changes the value runs the scroll handler.
    // The scroll bar counts in int: a song longer than INT_MAX slots scrolls only as far
    // as slot INT_MAX.
    void setUpScrollBar(Slot songLength);

private:
    void clearWithStaff();
    int pageStep() const;

    Song& m_song;
    SequencerPlayer& m_player;
    QScrollBar& m_scrollBar;
    ScoreDrawer m_drawer;
    int m_pageSlots = score::kPageSlots;
    int m_pageRows = 1;
    std::int64_t m_viewWidth = score::kViewWidth;
};

} // namespace tw::ui
