// A player whose clock the test steps slot by slot; it records every command it receives.
#pragma once

#include "playback/SequencerPlayer.h"

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace tw::test {

class FakePlayer final : public SequencerPlayer {
    Q_OBJECT
public:
    // One command as received, with the settings that were in force.
    struct Command {
        QString name; // "Open", "Close", "Play", "Stop"
        QString fileName;
        Slot from = 0;
        Slot to = 0;
        bool wait = false;
    };

    using SequencerPlayer::SequencerPlayer;

    void Open() override;
    void Close() override;
    // Puts the position at From and starts the clock. With Wait set it returns having
    // played From..To: the position is at To and the player stopped.
    void Play() override;
    void Stop() override;

    bool Playable() const override { return m_open && m_playable; }
    int DeviceMode() const override { return m_mode; }
    Slot SongLength() const override { return m_open ? m_songLength : 0; }
    Slot PlayPosition() const override { return m_open ? m_position : 0; }
    // At the test songs' division (kTestDivision), plus what moveWithinSlot added.
    Tick PlayTick() const override;
    double OutputLatency() const override { return m_latency; }
    void setOutputLatency(double seconds) { m_latency = seconds; }
    // Puts the tick position `ticks` past the start of the playing slot, until the next step.
    void moveWithinSlot(Tick ticks) { m_withinSlot = ticks; }

    // What "Open" finds for a file: by default ComputeSongLength of the file when it exists
    // and parses (then Playable), otherwise not playable. These override it per file name.
    void setSongFacts(const QString& fileName, Slot songLength, bool playable = true);

    // The clock. step() moves a playing song on by one slot (stopping at To, and raising
    // PlayerResync when the play came from the transport), then raises StatusTick while
    // StatusInterval is not 0; on a stopped song it only raises StatusTick, as the real
    // timer keeps running. tick() raises StatusTick without moving, for the play's first slot.
    void step();
    void tick();
    // Steps until the position is `slot` or the play has stopped.
    void advanceTo(Slot slot);
    // Moves a playing song on by `count` slots (stopping at To) without StatusTick, as when the
    // ticks come late; the next step() or tick() raises the one that sees the new place.
    void skip(Slot count);

    const std::vector<Command>& commands() const { return m_commands; }
    // The names of the commands received, in order, e.g. {"Close", "Open", "Play"}.
    QStringList commandNames() const;
    void clearCommands() { m_commands.clear(); }
    int statusTicks() const { return m_statusTicks; }

protected:
    void rewindToStart() override;

private:
    struct Facts {
        Slot songLength = 0;
        bool playable = false;
    };
    void record(const QString& name);
    void setMode(int mode);

    std::vector<Command> m_commands;
    QMap<QString, Facts> m_facts;
    bool m_open = false;
    bool m_playable = false;
    Slot m_songLength = 0;
    Slot m_position = 0;
    Slot m_playTo = 0;
    int m_mode = kModeNotOpen;
    int m_statusTicks = 0;
    Tick m_withinSlot = 0;
    double m_latency = 0.0;
};

} // namespace tw::test
