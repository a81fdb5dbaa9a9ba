// The player the window drives: open a MIDI file, report its length and position in
// slots, play a stretch of it, and raise the transport's notifications on the UI thread.
#pragma once

#include "model/PlayerSong.h"
#include "model/SlotMath.h"
#include "model/TrackRec.h"

#include <QObject>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

namespace tw {

enum DeviceModeValue : int { kModeNotOpen = 524, kModeStopped = 525, kModePlaying = 526 };
constexpr int kTimeFormatSlots = 16385; // positions and lengths count sixteenth notes

class SequencerPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SequencerPlayer() override = default;

    // Settings, read by the next "Open" or "Play".
    void setFileName(const QString& name) { m_fileName = name; }
    // The song's events as the load decoded them: "Open" plays these instead of reading
    // FileName again. Null (the start): "Open" reads the file.
    void setSong(std::shared_ptr<const PlayerSong> song) { m_song = std::move(song); }
    const std::shared_ptr<const PlayerSong>& song() const { return m_song; }
    QString FileName() const { return m_fileName; }
    void setDeviceType(const QString& type) { m_deviceType = type; }
    QString DeviceType() const { return m_deviceType; }
    void setTimeFormat(int format) { m_timeFormat = format; }
    int TimeFormat() const { return m_timeFormat; }
    void setFrom(Slot from) { m_from = from; }
    Slot From() const { return m_from; }
    void setTo(Slot to) { m_to = to; }
    Slot To() const { return m_to; }
    void setWait(bool wait) { m_wait = wait; }
    bool Wait() const { return m_wait; }
    // Rehearsal speed in percent of the song's own tempo, for the play under way (at once)
    // and every later one. The song and its positions in slots and ticks stay as they are.
    virtual void setSpeed(int percent) { m_speed = percent; }
    int Speed() const { return m_speed; }
    // The key the song sounds in, in semitones from its own: every note but the drums', for
    // the play under way (at once) and every later one. The song itself stays as it is.
    virtual void setKey(int semitones) { m_key = semitones; }
    int Key() const { return m_key; }
    // The tracks that stay silent while the song plays, at once and until changed.
    virtual void setSilencedTracks(std::vector<TrackOrigin> tracks) { m_silencedTracks = std::move(tracks); }
    const std::vector<TrackOrigin>& SilencedTracks() const { return m_silencedTracks; }
    // Milliseconds between StatusTick notifications; 0 stops them.
    virtual void setStatusInterval(int ms) { m_statusInterval = ms; }
    int StatusInterval() const { return m_statusInterval; }

    // Commands. "Open" after "Close" reopens the same file with the same settings;
    // "Close" with nothing open is harmless.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Plays From..To; with Wait set, returns when the stretch has been played.
    virtual void Play() = 0;
    virtual void Stop() = 0;

    // Readings.
    virtual bool Playable() const = 0;
    virtual int DeviceMode() const = 0;
    virtual Slot SongLength() const = 0;
    virtual Slot PlayPosition() const = 0;
    // The position finer than a slot: the tick of the open file being played (or where the
    // latest play or rewind left it).
    virtual Tick PlayTick() const = 0;
    // Seconds from the player making a sound to the user hearing it; 0 without a device.
    virtual double OutputLatency() const { return 0.0; }
    // Why the last "Open" left the song unplayable (beyond what the synthesizer can take, no
    // such file...); empty while a song is open.
    QString unplayableReason() const { return m_unplayableReason; }

    // The transport's buttons call these; they raise the notifications and, unless a
    // handler cancels a rewind, carry out the player's own action.
    void pressRewind();
    void pressPlay();
    void pressStop();

signals:
    void RewindPressed(bool& cancel);
    void PlayPressed();
    void StopPressed();
    void StatusTick();
    void PlayerResync();
    // DeviceMode changed; the transport enables its buttons by it.
    void deviceModeChanged(int mode);

protected:
    // Rewind's own action when not cancelled: back to the start.
    virtual void rewindToStart() = 0;
    // Set by pressPlay so that the end of that play raises PlayerResync.
    bool m_playFromTransport = false;
    void setUnplayableReason(const QString& reason) { m_unplayableReason = reason; }

private:
    QString m_fileName;
    std::shared_ptr<const PlayerSong> m_song;
    QString m_deviceType;
    int m_timeFormat = 0;
    Slot m_from = 0;
    // Until the program first sets To, a play runs to the end of the song.
    Slot m_to = std::numeric_limits<Slot>::max();
    bool m_wait = false;
    int m_statusInterval = 0;
    int m_speed = 100;
    int m_key = 0;
    std::vector<TrackOrigin> m_silencedTracks;
    QString m_unplayableReason;
};

} // namespace tw
