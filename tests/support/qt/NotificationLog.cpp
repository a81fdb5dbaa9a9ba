// Notification lines for the player tests.
#include "support/qt/NotificationLog.h"

namespace tw::test {

// Turns the player's signals into text lines in the order they arrive, so tests can compare whole
// sequences. The player is the context object of the connections, which end with it; the handlers
// write into this log, so it must exist whenever the player emits.
NotificationLog::NotificationLog(SequencerPlayer& player)
{
    QObject::connect(&player, &SequencerPlayer::RewindPressed, &player, [this](bool& cancel) {
        lines << "RewindPressed";
        // The flag is a reference, so the emitter sees the answer as soon as the signal returns.
        cancel = cancelRewind;
    });
    QObject::connect(&player, &SequencerPlayer::PlayPressed, &player, [this] { lines << "PlayPressed"; });
    QObject::connect(&player, &SequencerPlayer::StopPressed, &player, [this] { lines << "StopPressed"; });
    QObject::connect(&player, &SequencerPlayer::StatusTick, &player, [this, &player] {
        lines << QString("StatusTick %1 %2").arg(player.PlayPosition()).arg(player.DeviceMode());
    });
    QObject::connect(&player, &SequencerPlayer::PlayerResync, &player, [this] { lines << "PlayerResync"; });
}

std::vector<Slot> NotificationLog::tickPositions() const
{
    std::vector<Slot> positions;
    for (const QString& line : lines)
        if (line.startsWith("StatusTick "))
            positions.push_back(line.section(' ', 1, 1).toLongLong());
    return positions;
}

int NotificationLog::count(const QString& name) const
{
    int n = 0;
    // Compares the whole first word: "StatusTick" counts ticks whatever their numbers, and "Play"
    // does not count "PlayPressed".
    for (const QString& line : lines)
        if (line.section(' ', 0, 0) == name)
            ++n;
    return n;
}

} // namespace tw::test
