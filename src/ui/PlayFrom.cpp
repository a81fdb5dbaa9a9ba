// Playing from a slot with the page following.
#include "ui/PlayFrom.h"

#include "playback/SequencerPlayer.h"
#include "ui/LyricEntry.h"
#include "ui/PageView.h"

#include <QScrollBar>

#include <algorithm>

namespace tw::ui {

void playFromSlot(SequencerPlayer& player, PageView& page, QScrollBar& scrollBar, LyricEntry& entry, Slot s)
{
    if (player.DeviceMode() == kModeNotOpen || !player.Playable())
        return;
    // An audition puts its own From back when it ends, so it ends before From is set.
    entry.stopAudition();
    s = std::clamp<Slot>(s, 0, player.SongLength());
    // Following turns pages only at the page turns it passes, so the play starts on a page
    // that shows s; the scroll handler redraws it and sets From to its first slot.
    const score::PageLayout shown = page.layout();
    if (!shown.shows(s)) {
        const Slot turn = shown.turn();
        scrollBar.setValue(static_cast<int>(std::min<Slot>(s - s % turn, scrollBar.maximum())));
    }
    player.setFrom(s);
    player.pressPlay();
}

} // namespace tw::ui
