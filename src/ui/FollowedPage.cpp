// The window's side of playback following.
#include "ui/FollowedPage.h"

#include "ui/PageView.h"
#include "ui/SongText.h"

#include <QLineEdit>
#include <QScrollBar>

namespace tw::ui {

Slot FollowedPage::FirstVisibleSlot() const
{
    return m_page.FirstVisibleSlot();
}

bool FollowedPage::setFirstVisibleSlot(Slot f)
{
    if (f < m_scrollBar.minimum() || f > m_scrollBar.maximum())
        return false;
    // A change of value runs the scroll handler; the same value raises nothing.
    m_scrollBar.setValue(static_cast<int>(f));
    return true;
}

void FollowedPage::setLyricText(const std::string& bytes)
{
    m_lyricBox.setText(fromSongText(bytes, m_page.song().Encoding));
}

ScoreDrawer& FollowedPage::drawer()
{
    return m_page.drawer();
}

} // namespace tw::ui
