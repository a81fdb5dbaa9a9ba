// Records a player's notifications as readable lines, e.g. "PlayPressed", "StatusTick 12
// 526" (position and DeviceMode as the handler would read them), "PlayerResync".
#pragma once

#include "playback/SequencerPlayer.h"

#include <QStringList>

namespace tw::test {

class NotificationLog {
public:
    explicit NotificationLog(SequencerPlayer& player);

    QStringList lines;
    bool cancelRewind = false; // what a RewindPressed handler sets

    // The positions that StatusTick saw, in order.
    std::vector<Slot> tickPositions() const;
    int count(const QString& name) const;
};

} // namespace tw::test
