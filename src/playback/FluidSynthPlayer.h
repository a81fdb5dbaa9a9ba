// The player the window uses: FluidSynth plays the open file in process, a precise timer
// raises the status notifications, and the UI thread reads what the audio thread reports.
#pragma once

#include "playback/FluidEngine.h"
#include "playback/SequencerPlayer.h"

#include <QStringList>
#include <QTimer>
#include <future>
#include <memory>
#include <vector>

namespace tw {

class FluidSynthPlayer final : public SequencerPlayer {
    Q_OBJECT
public:
    // Sound goes to the first audio device that opens, with the system's SoundFont.
    explicit FluidSynthPlayer(QObject* parent = nullptr);
    explicit FluidSynthPlayer(const EngineSetup& setup, QObject* parent = nullptr);
    ~FluidSynthPlayer() override;

    void setStatusInterval(int ms) override;

    void Open() override;
    void Close() override;
    void Play() override;
    void Stop() override;

    bool Playable() const override { return m_open; }
    int DeviceMode() const override;
    Slot SongLength() const override { return m_open ? m_songLength : 0; }
    Slot PlayPosition() const override;
    Tick PlayTick() const override;
    double OutputLatency() const override;
    void setSpeed(int percent) override;
    void setKey(int semitones) override;
    void setSilencedTracks(std::vector<TrackOrigin> tracks) override;

    // What the user should know about the sound (no audio device, no SoundFont), for the
    // status bar; empty while all is well. noticeChanged comes when it changes.
    QString notice() const { return m_notices.join("; "); }

    // The synthesizer (loading a SoundFont takes a moment, so a player with a device starts
    // it at once, in the background). An "Open" while it still loads does not wait for it:
    // the song goes to it once it is ready, or at the first command that needs it.
    FluidEngine* engine()
    {
        finishOpening();
        return m_engine.get();
    }

    // Offline output: renders `frames` of audio and runs the clock through them, so that
    // StatusTick comes every StatusInterval ms of rendered audio. Nothing else drives an
    // offline player; "Play" with Wait renders until the stretch is played.
    void advance(int frames);
    std::int64_t framesRendered() const { return m_framesRendered; }

signals:
    void noticeChanged(const QString& text);
    // A play has ended (its end reached, stopped, replaced or closed): ends a Wait.
    void playFinished();

protected:
    void rewindToStart() override;

private:
    bool offline() const { return m_setup.output == AudioOutput::Offline; }
    void ensureEngine();
    bool engineReady() const;
    // Gives the engine the song an "Open" left for it, waiting for the engine if need be.
    void finishOpening();
    void loadIntoEngine(const PlayerSong& song);
    void takeNotices();
    void onClock();
    void updateClock();
    void setMode(int mode);
    void endPlay();
    void waitForEnd();
    int clockPeriodFrames() const;

    EngineSetup m_setup;
    // With a device, the engine (and its SoundFont) loads in the background from the start.
    std::future<std::unique_ptr<FluidEngine>> m_engineLoading;
    std::unique_ptr<FluidEngine> m_engine;
    std::shared_ptr<const PlayerSong> m_pending; // opened while the engine was still loading
    QTimer m_engineWatch;
    QTimer m_clock;
    QStringList m_notices;
    bool m_open = false;
    Slot m_songLength = 0;
    int m_division = 0;
    Slot m_playTo = 0;
    int m_mode = kModeNotOpen; // as last announced by deviceModeChanged
    std::vector<float> m_left;
    std::vector<float> m_right;
    int m_framesSinceClock = 0;
    std::int64_t m_framesRendered = 0;
};

} // namespace tw
