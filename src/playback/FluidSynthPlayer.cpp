// The window's FluidSynth player: commands, readings, and the clock of the notifications.
#include "playback/FluidSynthPlayer.h"

#include "playback/PlayerSong.h"
#include "model/Failure.h"

#include <QEventLoop>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <utility>
#include <new>

namespace tw {

namespace {

// How often the clock looks for the end of a play while no status ticks are asked for.
constexpr int kEndPollMs = 10;
// Offline, a Wait renders in steps of the synthesizer's own block.
constexpr int kBlockFrames = 64;

} // namespace

FluidSynthPlayer::FluidSynthPlayer(QObject* parent) : FluidSynthPlayer(EngineSetup{}, parent) {}

FluidSynthPlayer::FluidSynthPlayer(const EngineSetup& setup, QObject* parent)
    : SequencerPlayer(parent), m_setup(setup)
{
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, &FluidSynthPlayer::onClock);
    connect(&m_engineWatch, &QTimer::timeout, this, [this] {
        if (engineReady())
            finishOpening();
    });
    if (!offline())
        m_engineLoading = std::async(std::launch::async, [setup] { return std::make_unique<FluidEngine>(setup); });
}

FluidSynthPlayer::~FluidSynthPlayer() = default;

void FluidSynthPlayer::ensureEngine()
{
    if (m_engine)
        return;
    if (m_engineLoading.valid())
        m_engine = m_engineLoading.get(); // throws what the loading threw; a later Open tries again
    else
        m_engine = std::make_unique<FluidEngine>(m_setup);
    takeNotices();
}

bool FluidSynthPlayer::engineReady() const
{
    return m_engine || !m_engineLoading.valid() ||
        m_engineLoading.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void FluidSynthPlayer::loadIntoEngine(const PlayerSong& song)
{
    ensureEngine();
    m_engine->setKey(Key());
    m_engine->setSilenced(SilencedTracks());
    m_engine->load(song.synthBytes, song.chunks);
    m_engine->setSpeed(Speed() / 100.0);
}

void FluidSynthPlayer::finishOpening()
{
    if (!m_pending)
        return;
    m_engineWatch.stop();
    const std::shared_ptr<const PlayerSong> song = std::exchange(m_pending, nullptr);
    try {
        loadIntoEngine(*song);
    } catch (const RuntimeFailure& failure) {
        m_open = false;
        setUnplayableReason(QString::fromStdString(failure.what()));
        setMode(kModeNotOpen);
    } catch (const std::bad_alloc&) {
        m_open = false;
        setUnplayableReason(QStringLiteral("there is not enough memory to play it"));
        setMode(kModeNotOpen);
    }
    if (m_engine)
        takeNotices();
}

void FluidSynthPlayer::takeNotices()
{
    const auto& notices = m_engine->notices();
    if (static_cast<std::size_t>(m_notices.size()) == notices.size())
        return;
    for (std::size_t i = static_cast<std::size_t>(m_notices.size()); i < notices.size(); ++i)
        m_notices << QString::fromStdString(notices[i]);
    emit noticeChanged(notice());
}

void FluidSynthPlayer::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit deviceModeChanged(mode);
}

int FluidSynthPlayer::DeviceMode() const
{
    if (!m_open)
        return kModeNotOpen;
    if (m_pending)
        return kModeStopped;
    // The mode the clock last saw, not the audio thread's live state: every handler of one
    // notification reads the same mode, and a play's end is announced by the tick that sees it.
    return m_mode == kModePlaying ? kModePlaying : kModeStopped;
}

Slot FluidSynthPlayer::PlayPosition() const
{
    if (!m_open || m_pending)
        return 0;
    // The position lies within the latest play (or where a rewind put it), and so never
    // beyond the song.
    return std::min({slotOfTick(m_engine->currentTick(), m_division), m_playTo, m_songLength});
}

Tick FluidSynthPlayer::PlayTick() const
{
    return m_open && !m_pending ? m_engine->currentTick() : 0;
}

double FluidSynthPlayer::OutputLatency() const
{
    return m_open && !m_pending ? m_engine->outputLatency() : 0.0;
}

void FluidSynthPlayer::setSpeed(int percent)
{
    SequencerPlayer::setSpeed(percent);
    if (m_engine)
        m_engine->setSpeed(percent / 100.0);
}

void FluidSynthPlayer::setKey(int semitones)
{
    SequencerPlayer::setKey(semitones);
    if (m_engine)
        m_engine->setKey(semitones);
}

void FluidSynthPlayer::setSilencedTracks(std::vector<TrackOrigin> tracks)
{
    SequencerPlayer::setSilencedTracks(tracks);
    if (m_engine)
        m_engine->setSilenced(std::move(tracks));
}

void FluidSynthPlayer::Open()
{
    if (m_open)
        Close();
    setUnplayableReason({});
    try {
        std::shared_ptr<const PlayerSong> song = this->song();
        if (!song)
            song = std::make_shared<const PlayerSong>(ReadPlayerSong(QFile::encodeName(FileName()).toStdString()));
        if (!song->unplayable.empty())
            throw RuntimeFailure(song->unplayable);
        if (engineReady()) {
            loadIntoEngine(*song);
        } else {
            m_pending = song;
            m_engineWatch.start(kEndPollMs);
        }
        m_songLength = song->songLength;
        m_division = song->division;
        m_playTo = 0;
        m_open = true;
    } catch (const RuntimeFailure& failure) {
        // Not a file the player can play: it stays closed, and the readings say so.
        m_open = false;
        setUnplayableReason(QString::fromStdString(failure.what()));
    } catch (const std::bad_alloc&) {
        m_open = false;
        setUnplayableReason(QStringLiteral("there is not enough memory to play it"));
    }
    if (m_engine)
        takeNotices();
    m_playFromTransport = false;
    setMode(m_open ? kModeStopped : kModeNotOpen);
    updateClock();
}

void FluidSynthPlayer::Close()
{
    m_pending.reset();
    m_engineWatch.stop();
    const bool wasPlaying = m_mode == kModePlaying;
    if (m_engine)
        m_engine->unload();
    m_open = false;
    m_playFromTransport = false;
    setMode(kModeNotOpen);
    updateClock();
    if (wasPlaying)
        emit playFinished();
}

void FluidSynthPlayer::Play()
{
    finishOpening();
    if (!m_open)
        return;
    const bool wasPlaying = m_mode == kModePlaying;
    m_playFromTransport = false;
    const Slot from = std::max<Slot>(From(), 0);
    const Slot to = std::min(To(), m_songLength);
    if (from >= to) {
        // Nothing to play: the position moves to the start of the stretch, as a play would.
        m_engine->park(firstTickOfSlot(std::min(from, m_songLength), m_division));
        m_playTo = std::min(from, m_songLength);
        setMode(kModeStopped);
        updateClock();
        if (wasPlaying)
            emit playFinished();
        return;
    }
    if (wasPlaying)
        emit playFinished(); // a Wait on the play replaced here ends with it
    m_playTo = to;
    m_engine->play(firstTickOfSlot(from, m_division), firstTickOfSlot(to, m_division));
    setMode(kModePlaying);
    updateClock();
    if (Wait())
        waitForEnd();
}

void FluidSynthPlayer::waitForEnd()
{
    if (offline()) {
        while (m_open && m_mode == kModePlaying)
            advance(kBlockFrames);
        return;
    }
    QEventLoop loop;
    connect(this, &FluidSynthPlayer::playFinished, &loop, &QEventLoop::quit);
    // The window keeps painting and handling input while the stretch plays.
    if (m_open && m_mode == kModePlaying)
        loop.exec();
}

void FluidSynthPlayer::Stop()
{
    finishOpening();
    if (!m_open)
        return;
    m_engine->stop();
    endPlay();
}

void FluidSynthPlayer::rewindToStart()
{
    finishOpening();
    if (!m_open)
        return;
    m_engine->park(0);
    setFrom(0);
    m_playTo = 0;
    endPlay();
}

void FluidSynthPlayer::endPlay()
{
    m_playFromTransport = false;
    const bool wasPlaying = m_mode == kModePlaying;
    setMode(kModeStopped);
    updateClock();
    if (wasPlaying)
        emit playFinished();
}

void FluidSynthPlayer::setStatusInterval(int ms)
{
    SequencerPlayer::setStatusInterval(std::max(ms, 0));
    updateClock();
}

// One step of the clock: notice a play that has ended, raise StatusTick, and after the
// last tick of a play started from the transport, PlayerResync.
void FluidSynthPlayer::onClock()
{
    if (!m_open || m_pending)
        return;
    const bool ended = m_mode == kModePlaying && !m_engine->playing();
    const bool resync = ended && m_playFromTransport;
    if (ended) {
        m_playFromTransport = false;
        setMode(kModeStopped);
    }
    if (StatusInterval() != 0)
        emit StatusTick();
    if (resync && m_open)
        emit PlayerResync();
    if (ended)
        emit playFinished();
    updateClock();
}

void FluidSynthPlayer::updateClock()
{
    if (offline())
        return;
    int interval = 0;
    if (m_open)
        interval = StatusInterval() != 0 ? StatusInterval() : (m_mode == kModePlaying ? kEndPollMs : 0);
    if (interval == 0) {
        m_clock.stop();
    } else if (!m_clock.isActive() || m_clock.interval() != interval) {
        m_clock.start(interval);
    }
}

int FluidSynthPlayer::clockPeriodFrames() const
{
    const int ms = StatusInterval() != 0 ? StatusInterval() : kEndPollMs;
    return std::max(1, static_cast<int>(static_cast<std::int64_t>(ms) * m_setup.sampleRate / 1000));
}

void FluidSynthPlayer::advance(int frames)
{
    finishOpening();
    if (!offline() || !m_engine)
        return;
    while (frames > 0 && m_engine) {
        const int n = std::min(frames, std::max(1, clockPeriodFrames() - m_framesSinceClock));
        m_left.resize(static_cast<std::size_t>(n));
        m_right.resize(static_cast<std::size_t>(n));
        m_engine->render(m_left, m_right);
        m_framesRendered += n;
        frames -= n;
        m_framesSinceClock += n;
        if (m_framesSinceClock >= clockPeriodFrames()) {
            m_framesSinceClock = 0;
            onClock();
        }
    }
}

} // namespace tw
