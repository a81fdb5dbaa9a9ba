// The stepped player of the window and playback tests.
#include "FakePlayer.h"

#include "midifile/ByteSource.h"
#include "midifile/SongLength.h"

#include <QStringList>
#include <algorithm>
#include <exception>
#include <filesystem>

namespace tw::test {

// Plays a song without sound or a clock of its own: a playing position moves on when a test calls
// step(), advanceTo() or skip(), or inside Play() when Wait is set. Open, Close, Play and Stop
// call record() before anything else, so a command given to a closed player is still listed.
// Open() settles length and playability, Play() fixes the range, and step() moves one slot, stops
// at To and then raises the signals.
void FakePlayer::record(const QString& name)
{
    m_commands.push_back({name, FileName(), From(), To(), Wait()});
}

void FakePlayer::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit deviceModeChanged(mode);
}

void FakePlayer::setSongFacts(const QString& fileName, Slot songLength, bool playable)
{
    m_facts[fileName] = {songLength, playable};
}

void FakePlayer::Open()
{
    record("Open");
    Facts facts;
    // Facts given by the test win over the loaded song, and that over the file. A missing file or
    // one that fails to parse ends as not playable with length 0.
    if (auto known = m_facts.find(FileName()); known != m_facts.end()) {
        facts = *known;
    } else if (song()) { // the song as the load decoded it, as the real player takes it
        facts = {song()->songLength, song()->unplayable.empty()};
    } else {
        try {
            const std::string path = FileName().toStdString();
            if (std::filesystem::is_regular_file(path)) {
                FileSource file(path);
                facts = {ComputeSongLength(file), true};
            }
        } catch (const std::exception&) {
            facts = {};
        }
    }
    setUnplayableReason(facts.playable ? QString() : QStringLiteral("the test player cannot play it"));
    m_open = facts.playable;
    m_playable = facts.playable;
    m_songLength = facts.playable ? facts.songLength : 0;
    m_position = 0;
    m_playFromTransport = false;
    // Comes last, so a deviceModeChanged handler already finds the new length and position.
    setMode(m_open ? kModeStopped : kModeNotOpen);
}

void FakePlayer::Close()
{
    record("Close");
    m_open = false;
    m_playable = false;
    m_songLength = 0;
    m_position = 0;
    m_playFromTransport = false;
    setMode(kModeNotOpen);
}

void FakePlayer::Play()
{
    record("Play");
    if (!m_open)
        return;
    m_playFromTransport = false;
    m_position = std::clamp<Slot>(From(), 0, m_songLength);
    m_withinSlot = 0;
    // For a length of 40, From 4 and To 100 play slots 4 to 40. From 40 would stop at once.
    m_playTo = std::clamp<Slot>(To(), 0, m_songLength);
    if (m_position >= m_playTo) {
        setMode(kModeStopped);
        return;
    }
    setMode(kModePlaying);
    if (Wait())
        advanceTo(m_playTo);
}

void FakePlayer::Stop()
{
    record("Stop");
    if (!m_open)
        return;
    m_playFromTransport = false;
    setMode(kModeStopped);
}

void FakePlayer::rewindToStart()
{
    m_playFromTransport = false;
    m_position = 0;
    setMode(kModeStopped);
}

Tick FakePlayer::PlayTick() const
{
    constexpr int kDivision = 96; // the window tests' songs
    return m_open ? firstTickOfSlot(m_position, kDivision) + m_withinSlot : 0;
}

void FakePlayer::tick()
{
    if (m_open && StatusInterval() != 0) {
        ++m_statusTicks;
        emit StatusTick();
    }
}

void FakePlayer::step()
{
    if (!m_open)
        return;
    bool ended = false;
    if (m_mode == kModePlaying) {
        m_withinSlot = 0;
        ++m_position;
        if (m_position >= m_playTo) {
            m_position = m_playTo;
            setMode(kModeStopped);
            ended = true;
        }
    }
    // Raised after the mode change, so the last tick of a play reads To as the position and a
    // stopped player.
    tick();
    if (ended && m_playFromTransport) {
        // Cleared before the signal, so that a flag set again by a handler survives.
        m_playFromTransport = false;
        emit PlayerResync();
    }
}

void FakePlayer::advanceTo(Slot slot)
{
    // Handlers run inside step() and may stop or close the player, so the state is read again
    // before each step.
    while (m_open && m_mode == kModePlaying && m_position < slot)
        step();
}

void FakePlayer::skip(Slot count)
{
    if (m_open && m_mode == kModePlaying)
        m_position = std::min(m_position + count, m_playTo);
}

QStringList FakePlayer::commandNames() const
{
    QStringList names;
    for (const Command& command : m_commands)
        names << command.name;
    return names;
}

} // namespace tw::test
