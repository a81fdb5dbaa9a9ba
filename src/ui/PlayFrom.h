// Playing from a given slot, followed as the transport's play: Play from Current Slot, and
// tap mode's replay before a syllable taken back.
#pragma once

#include "model/SlotMath.h"

class QScrollBar;

namespace tw {
class SequencerPlayer;
}

namespace tw::ui {

class LyricEntry;
class PageView;

// Ends an audition, brings the page of slot s into view, and plays from s to the end as the
// transport's Play does (replacing a play under way). Nothing happens for a song that
// cannot play.
void playFromSlot(SequencerPlayer& player, PageView& page, QScrollBar& scrollBar, LyricEntry& entry, Slot s);

} // namespace tw::ui
