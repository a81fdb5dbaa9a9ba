// The main window as playback following sees it: the page on the scroll bar, the lyric
// box and the page's drawing.
#pragma once

#include "playback/PlaybackFollower.h"

class QLineEdit;
class QScrollBar;

namespace tw::ui {

class PageView;

class FollowedPage final : public FollowingWindow {
public:
    FollowedPage(PageView& page, QScrollBar& scrollBar, QLineEdit& lyricBox)
        : m_page(page), m_scrollBar(scrollBar), m_lyricBox(lyricBox) {}

    Slot FirstVisibleSlot() const override;
    // Only values within the scroll bar's range: it would clamp any other silently.
    bool setFirstVisibleSlot(Slot f) override;
    void setLyricText(const std::string& bytes) override;
    ScoreDrawer& drawer() override;

private:
    PageView& m_page;
    QScrollBar& m_scrollBar;
    QLineEdit& m_lyricBox;
};

} // namespace tw::ui
