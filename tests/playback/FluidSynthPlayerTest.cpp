// The window's FluidSynth player, offline: commands, readings and notifications as the
// rendered audio advances its clock.
#include "support/qt/NotificationLog.h"
#include "PlaybackFixture.h"

#include "midifile/SongLoader.h"
#include "playback/FluidSynthPlayer.h"
#include "support/TestPaths.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace tw::test {
namespace {

// Time passes here only as audio is rendered, either by advance() or inside a Play with Wait set,
// so positions and notifications do not depend on the speed of the machine. NotificationLog writes
// each notification as a line; a StatusTick line carries the position and the device mode, 526
// while playing and 525 when stopped.
class OfflinePlayer : public testing::Test {
protected:
    void SetUp() override
    {
        m_soundFont = smallSoundFont();
        // Skipping in SetUp also keeps the test body from running, so no test meets the null
        // m_player that this early return leaves behind.
        if (m_soundFont.empty())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        m_player = std::make_unique<FluidSynthPlayer>(EngineSetup{AudioOutput::Offline, m_soundFont, kRate});
        m_log = std::make_unique<NotificationLog>(*m_player);
    }

    // Opens the file as the loads do: file name and device type, "Open", time format.
    void open(const std::filesystem::path& path)
    {
        m_player->setFileName(QString::fromStdString(path.string()));
        m_player->setDeviceType("Sequencer");
        m_player->Open();
        m_player->setTimeFormat(kTimeFormatSlots);
        // Status ticks are off after each open. A test that wants StatusTick lines turns them on
        // itself, and the others can compare the whole log without them.
        m_player->setStatusInterval(0);
    }

    void openSong(const MidiBuilder& song) { open(song.writeTo(m_dir / "song.mid")); }

    // Renders until the play ends, 1 ms at a time; false if it never does.
    bool playToTheEnd(int maxMs = 60'000)
    {
        // A slot of these 300-beat songs lasts 50 ms, so steps of 1 ms cannot jump over one. The
        // limit of 60,000 ms is room for 1200 slots. A play that never started counts as ended:
        // the first pass finds the mode not playing and returns true.
        for (int ms = 0; ms < maxMs; ++ms) {
            if (m_player->DeviceMode() != kModePlaying) {
                m_player->advance(20 * kMsFrames); // let the clock notice
                return true;
            }
            m_player->advance(kMsFrames);
        }
        return false;
    }

    // Members are destroyed in reverse order: the log goes before the player it was built on, and
    // the folder with the song files goes last.
    TempDir m_dir;
    std::string m_soundFont;
    std::unique_ptr<FluidSynthPlayer> m_player;
    std::unique_ptr<NotificationLog> m_log;
};

TEST_F(OfflinePlayer, OpenRefusesWhatItCannotPlay)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each entry fails for a different reason. The short header announces 6 bytes and holds 2. In
    // 0xE728 the top bit marks SMPTE time: 0xE7 is -25 as a signed byte, for 25 frames a second,
    // and 0x28 is 40 ticks a frame, so there are no ticks per quarter note to count slots with.
    const std::vector<Case> cases{
        {"a text file", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"an empty file", Bytes{}},
        {"a header cut short", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}},
        {"division 0", MidiBuilder(1, 0).addTrack(busySong(4).track(1)).bytes()},
        {"SMPTE division", MidiBuilder(1, 0xE728).addTrack(busySong(4).track(1)).bytes()},
        {"a track without its end", [] {
             // The notes are complete here; only the end-of-track event is left out.
             MidiBuilder song(1, kDivision);
             song.addTrack().noteOn(0, 0, 60).noteOff(24, 0, 60);
             return song.bytes();
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = m_dir / "bad.mid";
        writeFile(path, c.bytes);
        // One player takes all the files in turn, so each Open also has to cope with the failed
        // one before it.
        open(path);
        EXPECT_FALSE(m_player->Playable());
        EXPECT_EQ(m_player->DeviceMode(), kModeNotOpen);
        EXPECT_EQ(m_player->SongLength(), 0);
    }
    SCOPED_TRACE("a missing file and a folder");
    open(m_dir / "missing.mid");
    EXPECT_FALSE(m_player->Playable());
    EXPECT_EQ(m_player->DeviceMode(), kModeNotOpen);
    // Unlike the missing file, a folder does exist at its path, so a check for existence alone
    // would let it through.
    open(m_dir.path());
    EXPECT_FALSE(m_player->Playable());
    EXPECT_EQ(m_player->DeviceMode(), kModeNotOpen);
}

TEST_F(OfflinePlayer, NothingIsRaisedWhileNothingIsOpen)
{
    open(m_dir / "missing.mid");
    // With ticks on, the 100 ms rendered below would show a clock that reports without an open
    // song. The presses must not even log their own PlayPressed, StopPressed or RewindPressed.
    m_player->setStatusInterval(1);
    m_player->pressPlay();
    m_player->pressStop();
    m_player->pressRewind();
    m_player->Play();
    m_player->advance(100 * kMsFrames);
    m_player->Close();
    m_player->Close(); // harmless twice
    EXPECT_TRUE(m_log->lines.isEmpty()) << m_log->lines.join(", ").toStdString();
    EXPECT_EQ(m_player->DeviceMode(), kModeNotOpen);
}

TEST_F(OfflinePlayer, OpenReadsTheSongLengthAndCloseThenOpenReopensTheSameSong)
{
    // The spy is attached before the first Open so that it catches that change too. The three
    // changes expected at the end are Open, Close and Open again; setting From and To adds none.
    QSignalSpy modes(m_player.get(), &SequencerPlayer::deviceModeChanged);
    openSong(busySong(16));
    EXPECT_TRUE(m_player->Playable());
    EXPECT_EQ(m_player->DeviceMode(), kModeStopped);
    EXPECT_EQ(m_player->SongLength(), 16);
    EXPECT_EQ(m_player->PlayPosition(), 0);

    m_player->setFrom(3);
    m_player->setTo(9);
    m_player->Close();
    EXPECT_FALSE(m_player->Playable());
    EXPECT_EQ(m_player->DeviceMode(), kModeNotOpen);
    EXPECT_EQ(m_player->SongLength(), 0);

    // No file name, stretch or time format is set again: Close resets the song length to 0 but
    // keeps these settings, and Open picks the song up from them.
    m_player->Open();
    EXPECT_TRUE(m_player->Playable());
    EXPECT_EQ(m_player->SongLength(), 16);
    EXPECT_EQ(m_player->TimeFormat(), kTimeFormatSlots);
    EXPECT_EQ(m_player->From(), 3);
    EXPECT_EQ(m_player->To(), 9);
    ASSERT_EQ(modes.size(), 3);
    EXPECT_EQ(modes[0][0].toInt(), kModeStopped);
    EXPECT_EQ(modes[1][0].toInt(), kModeNotOpen);
    EXPECT_EQ(modes[2][0].toInt(), kModeStopped);
}

// The player plays the song as the load decoded it: the file is not read again, and may be
// gone by then.
TEST_F(OfflinePlayer, OpenPlaysTheSongTheLoadDecodedWithoutReadingTheFile)
{
    const std::filesystem::path path = busySong(16).writeTo(m_dir / "gone.mid");
    Song song;
    // The loader needs somewhere to show its messages. This sink drops them, and the test relies
    // on the result's ok alone.
    struct : MessageSink {
        void show(const std::string&, const std::string&, MessageIcon) override {}
    } sink;
    ASSERT_TRUE(loadSong(song, path.string(), false, sink, {.playerEvents = true}).ok);
    // From here on an Open that went to the disk would fail as it does for any missing file, so
    // Playable below can only come from the song handed over.
    std::filesystem::remove(path);
    // The song is given before open() sets the file name and calls Open, so it has to survive
    // both.
    m_player->setSong(song.PlayerEvents);
    open(path);
    ASSERT_TRUE(m_player->Playable()) << m_player->unplayableReason().toStdString();
    EXPECT_EQ(m_player->SongLength(), song.SongLength);
    m_player->setFrom(0);
    m_player->setTo(song.SongLength);
    m_player->Play();
    EXPECT_TRUE(playToTheEnd());
    EXPECT_EQ(m_player->PlayPosition(), song.SongLength);
}

TEST_F(OfflinePlayer, PlayWithWaitReturnsWhenTheStretchHasBeenPlayed)
{
    openSong(busySong(16));
    m_player->setFrom(4);
    m_player->setTo(6);
    m_player->setWait(true);
    m_player->Play();
    EXPECT_EQ(m_player->DeviceMode(), kModeStopped);
    EXPECT_EQ(m_player->PlayPosition(), 6);
    // Two slots of audio, and no more than a clock step beyond them.
    EXPECT_GE(m_player->framesRendered(), 2 * kSlotFrames);
    // The allowance of 12 ms covers the short lead before the first tick and the clock step in
    // which the end is noticed.
    EXPECT_LE(m_player->framesRendered(), 2 * kSlotFrames + 12 * kMsFrames);

    m_player->setFrom(0);
    m_player->setTo(1);
    m_player->Play();
    EXPECT_EQ(m_player->PlayPosition(), 1);
    // framesRendered counts on from the first play: two slots plus one make three, and the two
    // plays have 12 ms of allowance each. Wait is still set, so this Play also returns at its end.
    EXPECT_LE(m_player->framesRendered(), 3 * kSlotFrames + 24 * kMsFrames);
}

TEST_F(OfflinePlayer, StatusTicksSeeEverySlotAt300BeatsPerMinute)
{
    openSong(busySong(48));
    m_player->setFrom(0);
    m_player->setTo(48);
    m_player->setStatusInterval(1);
    m_player->Play();
    ASSERT_TRUE(playToTheEnd());
    const std::vector<Slot> seen = m_log->tickPositions();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Slot 48 is included because the end position is reported as well, by a tick that already
    // sees the stopped mode.
    for (Slot s = 0; s <= 48; ++s)
        EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << "no StatusTick at slot " << s;
    EXPECT_TRUE(m_log->lines.contains("StatusTick 48 525")) << "no tick saw the end";
    EXPECT_EQ(m_log->count("PlayerResync"), 0) << "the program's own play ended, not the transport's";

    // The log is emptied first because the play has filled it. After that, 50 ms with the interval
    // at 0 must add nothing.
    m_log->lines.clear();
    m_player->setStatusInterval(0);
    m_player->advance(50 * kMsFrames);
    EXPECT_TRUE(m_log->lines.isEmpty());
}

TEST_F(OfflinePlayer, ATransportPlayEndsWithPlayerResyncAfterItsLastTick)
{
    openSong(busySong(40));
    // The window's handlers: PlayPressed starts the ticks, a stopped tick ends them.
    QObject::connect(m_player.get(), &SequencerPlayer::PlayPressed, m_player.get(), [this] { m_player->setStatusInterval(1); });
    // The first tick that sees the stopped mode switches the ticks off, so just one line for the
    // end stands before PlayerResync. It also shows that PlayerResync still comes when the ticks
    // are off.
    QObject::connect(m_player.get(), &SequencerPlayer::StatusTick, m_player.get(), [this] {
        if (m_player->DeviceMode() == kModeStopped)
            m_player->setStatusInterval(0);
    });
    m_player->setFrom(30);
    m_player->setTo(m_player->SongLength());
    m_player->pressPlay();
    EXPECT_EQ(m_player->DeviceMode(), kModePlaying);
    ASSERT_TRUE(playToTheEnd());
    ASSERT_GE(m_log->lines.size(), 3);
    EXPECT_EQ(m_log->lines.first(), "PlayPressed");
    EXPECT_EQ(m_log->lines.last(), "PlayerResync");
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2], "StatusTick 40 525");
    EXPECT_EQ(m_log->count("PlayerResync"), 1);
    EXPECT_EQ(m_log->tickPositions().front(), 30);
}

TEST_F(OfflinePlayer, StopFromTheTransportStopsWithoutResync)
{
    openSong(busySong(40));
    m_player->setTo(40);
    m_player->pressPlay();
    m_player->advance(130 * kMsFrames);
    m_player->pressStop();
    EXPECT_EQ(m_player->DeviceMode(), kModeStopped);
    const Slot stoppedAt = m_player->PlayPosition();
    // 130 ms at 50 ms a slot is 2.6 slots from the start, so slot 2 is expected; the upper bound
    // leaves one slot of slack.
    EXPECT_GE(stoppedAt, 2);
    EXPECT_LT(stoppedAt, 4);
    m_player->advance(500 * kMsFrames);
    EXPECT_EQ(m_player->PlayPosition(), stoppedAt);
    // The whole log is compared: the further 500 ms bring neither a PlayerResync nor, with the
    // interval at 0, a StatusTick.
    EXPECT_EQ(m_log->lines, QStringList({"PlayPressed", "StopPressed"}));
}

TEST_F(OfflinePlayer, ACancelledRewindDoesNothingElse)
{
    openSong(busySong(40));
    m_player->setFrom(8);
    m_player->setTo(40);
    m_player->pressPlay();
    m_player->advance(120 * kMsFrames);
    const Slot before = m_player->PlayPosition();
    // The flag makes the log cancel the RewindPressed it receives. The notification is still
    // logged, but the play, its position and From must stay as they were.
    m_log->cancelRewind = true;
    m_player->pressRewind();
    EXPECT_EQ(m_log->lines, QStringList({"PlayPressed", "RewindPressed"}));
    EXPECT_EQ(m_player->DeviceMode(), kModePlaying);
    EXPECT_EQ(m_player->From(), 8);
    // 100 ms are two slots, enough for the position to pass at least one slot boundary if the play
    // is still running.
    m_player->advance(100 * kMsFrames);
    EXPECT_GT(m_player->PlayPosition(), before) << "the play did not go on";
}

TEST_F(OfflinePlayer, ARewindNotCancelledGoesBackToTheStart)
{
    openSong(busySong(40));
    m_player->setFrom(8);
    m_player->setTo(40);
    m_player->pressPlay();
    m_player->advance(120 * kMsFrames);
    m_player->pressRewind();
    EXPECT_EQ(m_player->DeviceMode(), kModeStopped);
    EXPECT_EQ(m_player->PlayPosition(), 0);
    // The rewind moves From as well as the position, so the next play starts at 0 and no longer at
    // 8.
    EXPECT_EQ(m_player->From(), 0);
    m_player->advance(100 * kMsFrames);
    EXPECT_EQ(m_log->count("PlayerResync"), 0);
}

TEST_F(OfflinePlayer, TheStretchEndsAtTheSongsEnd)
{
    openSong(busySong(10));
    struct Case {
        Slot from, to;
        Slot endsAt;
        bool plays;
    };
    // The song has 10 slots. 8..12 is cut to 8..10 and plays; 3..3 is empty and 6..2 runs
    // backwards, so both only move the position to From; 12..20 starts past the end and lands on
    // 10. Each expected end differs from the one before it, so a Play that left the position alone
    // would be noticed.
    for (Case c : {Case{8, 12, 10, true}, Case{3, 3, 3, false}, Case{6, 2, 6, false}, Case{12, 20, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        m_player->setFrom(c.from);
        m_player->setTo(c.to);
        m_player->Play();
        EXPECT_EQ(m_player->DeviceMode(), c.plays ? kModePlaying : kModeStopped);
        ASSERT_TRUE(playToTheEnd());
        EXPECT_EQ(m_player->PlayPosition(), c.endsAt);
    }
}

TEST_F(OfflinePlayer, PlayingTheExampleSongFromStartToEnd)
{
    if (!std::filesystem::exists(exampleSong()))
        GTEST_SKIP() << "no example song";
    open(exampleSong());
    ASSERT_TRUE(m_player->Playable());
    const Slot length = m_player->SongLength();
    // A length above 16 keeps From, set to length - 16 below, above zero. Only these last 16 slots
    // are played.
    EXPECT_GT(length, 16);
    m_player->setFrom(length - 16);
    m_player->setTo(length);
    m_player->setWait(true);
    m_player->Play();
    EXPECT_EQ(m_player->PlayPosition(), length);
}

} // namespace
} // namespace tw::test

namespace tw::test {
namespace {

// An "Open" while the synthesizer still loads its sounds answers at once from the song, and
// the song reaches the synthesizer once it is ready.
TEST(RealTimePlayer, OpenDoesNotWaitForTheSynthesizer)
{
    const std::string soundFont = smallSoundFont();
    if (soundFont.empty())
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    TempDir dir;
    FluidSynthPlayer player(EngineSetup{AudioOutput::Silent, soundFont, kRate});
    player.setFileName(QString::fromStdString(busySong(16).writeTo(dir / "song.mid").string()));
    player.Open();
    ASSERT_TRUE(player.Playable());
    EXPECT_EQ(player.SongLength(), 16);
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    EXPECT_EQ(player.PlayPosition(), 0);
    // Nothing waits or runs an event loop between Open and this call, so engine() is expected to
    // give back an engine that already holds the song.
    ASSERT_NE(player.engine(), nullptr);
    EXPECT_TRUE(player.engine()->loaded());
    player.Close();
    player.Open(); // the engine is there now: the song goes to it at once
    EXPECT_TRUE(player.engine()->loaded());
}

// The same player in real time, through the silent driver and the Qt event loop: commands
// cross to the audio thread and the end of a play comes back by the clock.
TEST(RealTimePlayer, PlaysUnheardWithTheSameCommandsAndNotifications)
{
    const std::string soundFont = smallSoundFont();
    if (soundFont.empty())
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    TempDir dir;
    FluidSynthPlayer player(EngineSetup{AudioOutput::Silent, soundFont, kRate});
    NotificationLog log(player);
    player.setFileName(QString::fromStdString(busySong(16).writeTo(dir / "song.mid").string()));
    player.Open();
    ASSERT_TRUE(player.Playable());
    EXPECT_TRUE(player.notice().isEmpty());

    player.setFrom(2);
    player.setTo(4);
    player.setWait(true);
    player.Play();
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    EXPECT_EQ(player.PlayPosition(), 4);

    // The first play blocked until its end. This one is started from the transport with Wait off,
    // and its end is collected through the event loop.
    player.setWait(false);
    player.setFrom(10);
    player.setTo(12);
    QObject::connect(&player, &SequencerPlayer::PlayPressed, &player, [&player] { player.setStatusInterval(1); });
    QObject::connect(&player, &SequencerPlayer::StatusTick, &player, [&player] {
        if (player.DeviceMode() == kModeStopped)
            player.setStatusInterval(0);
    });
    player.pressPlay();
    // The wait runs the event loop, which the clock needs to deliver its notifications.
    // PlayerResync is the last of them, so the log is complete once it appears; 10 s is only the
    // limit for a play of about 100 ms.
    EXPECT_TRUE(QTest::qWaitFor([&log] { return log.count("PlayerResync") > 0; }, 10'000));
    const std::vector<Slot> seen = log.tickPositions();
    // Only the order is checked here, not that every slot shows: in real time the clock may come
    // too late for one.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    ASSERT_GE(log.lines.size(), 3);
    EXPECT_EQ(log.lines.first(), "PlayPressed");
    EXPECT_EQ(log.lines[log.lines.size() - 2], "StatusTick 12 525");
    EXPECT_EQ(log.lines.last(), "PlayerResync");
    player.Close();
}

// Every command that crosses to the audio thread, given while it plays: the speed, Stop, a
// rewind, Close, and a song opened again. Under ThreadSanitizer this is the test that shares
// the player's state between the two threads the most.
TEST(RealTimePlayer, CommandsGivenWhileItPlaysTakeEffect)
{
    const std::string soundFont = smallSoundFont();
    if (soundFont.empty())
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    const EngineSetup silent{AudioOutput::Silent, soundFont, kRate};
    {
        // Gone before its synthesizer has loaded: nothing is open, and it waits for the load.
        FluidSynthPlayer unused(silent);
        EXPECT_EQ(unused.DeviceMode(), kModeNotOpen);
    }
    TempDir dir;
    FluidSynthPlayer player(silent);
    // The count follows every way a play can end: 1 after Stop, 2 after the rewind, 3 after Close
    // and 4 after a play that reaches To.
    QSignalSpy finished(&player, &FluidSynthPlayer::playFinished);
    player.setFileName(QString::fromStdString(busySong(400).writeTo(dir / "song.mid").string()));
    player.setSpeed(200);
    player.Open();
    ASSERT_TRUE(player.Playable());
    // Gives false if the slot is not reached within 10 s. The position is polled while events are
    // processed, so the caller gives its next command in the middle of a play.
    const auto reaches = [&player](Slot s) { return QTest::qWaitFor([&] { return player.PlayPosition() >= s; }, 10'000); };

    player.setFrom(0);
    player.setTo(400);
    player.Play();
    ASSERT_TRUE(reaches(4));
    player.setSpeed(50);
    ASSERT_TRUE(reaches(6));
    player.Stop();
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    // No events are processed after Stop, so playFinished has to be raised before Stop returns.
    EXPECT_EQ(finished.size(), 1);
    const Slot stoppedAt = player.PlayPosition();
    EXPECT_GE(stoppedAt, 6);
    // Staying below 400 shows that Stop ended the play and not the end of the song.
    EXPECT_LT(stoppedAt, 400);

    player.setFrom(stoppedAt);
    player.pressPlay();
    ASSERT_TRUE(reaches(stoppedAt + 1));
    // No log is attached to this player, so nothing cancels the rewind. It sets From to 0, which
    // is where the Play below starts.
    player.pressRewind();
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    EXPECT_EQ(player.PlayPosition(), 0);
    EXPECT_EQ(finished.size(), 2);

    player.Play();
    ASSERT_TRUE(reaches(1));
    player.Close();
    EXPECT_EQ(player.DeviceMode(), kModeNotOpen);
    EXPECT_EQ(finished.size(), 3);

    // Open again at the speed set last: the play of two slots runs to its end.
    player.Open();
    ASSERT_TRUE(player.Playable());
    player.setFrom(2);
    player.setTo(4);
    player.setWait(true);
    player.Play();
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    EXPECT_EQ(player.PlayPosition(), 4);
    EXPECT_EQ(finished.size(), 4);
}

} // namespace
} // namespace tw::test
