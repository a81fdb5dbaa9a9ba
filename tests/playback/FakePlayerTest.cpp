// The stepped fake player that the window tests drive.
#include "support/qt/NotificationLog.h"
#include "PlaybackFixture.h"

#include "support/TestPaths.h"
#include "support/qt/FakePlayer.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

TEST(FakePlayer, OpenReadsTheSongLengthOfTheFileUnlessTold)
{
    TempDir dir;
    FakePlayer player;
    player.setFileName(QString::fromStdString(busySong(12).writeTo(dir / "song.mid").string()));
    player.Open();
    EXPECT_TRUE(player.Playable());
    EXPECT_EQ(player.SongLength(), 12);
    EXPECT_EQ(player.DeviceMode(), kModeStopped);

    writeFile(dir / "text.mid", {'n', 'o'});
    // The player still holds the playable song of 12 slots when the first of these is opened, so a
    // failed Open has to replace the earlier state. One file exists but is not MIDI, the other
    // does not exist.
    for (const char* name : {"text.mid", "missing.mid"}) {
        SCOPED_TRACE(name);
        player.setFileName(QString::fromStdString((dir / name).string()));
        player.Open();
        EXPECT_FALSE(player.Playable());
        EXPECT_EQ(player.DeviceMode(), kModeNotOpen);
    }

    // The missing file that just failed opens once its facts are told: they take the place of
    // reading it.
    player.setSongFacts(QString::fromStdString((dir / "missing.mid").string()), 300);
    player.Open();
    EXPECT_TRUE(player.Playable());
    EXPECT_EQ(player.SongLength(), 300);
}

TEST(FakePlayer, StepsSlotBySlotAndResyncsOnlyAfterATransportPlay)
{
    FakePlayer player;
    NotificationLog log(player);
    player.setSongFacts("song", 20);
    player.setFileName("song");
    player.Open();
    player.setStatusInterval(1);
    player.setFrom(10);
    player.setTo(13);

    player.Play();
    player.tick();
    player.advanceTo(13);
    EXPECT_EQ(log.lines, QStringList({"StatusTick 10 526", "StatusTick 11 526", "StatusTick 12 526", "StatusTick 13 525"}));

    log.lines.clear();
    player.pressPlay();
    // The target 20 lies beyond To (13), so the play ends first: 13 is logged with mode 525, then
    // PlayerResync. Slot 10 has no line because tick() is not called before the first step.
    player.advanceTo(20);
    EXPECT_EQ(log.lines, QStringList({"PlayPressed", "StatusTick 11 526", "StatusTick 12 526", "StatusTick 13 525", "PlayerResync"}));

    log.lines.clear();
    player.step(); // stopped: the clock still ticks, the position stays
    EXPECT_EQ(log.lines, QStringList({"StatusTick 13 525"}));
}

TEST(FakePlayer, PlayWithWaitReturnsAtToAndRecordsTheSettings)
{
    FakePlayer player;
    player.setSongFacts("song", 20);
    player.setFileName("song");
    player.Open();
    player.setFrom(5);
    player.setTo(7);
    player.setWait(true);
    // With Wait set, Play itself runs from 5 to 7 before it returns, so the test makes no steps.
    player.Play();
    EXPECT_EQ(player.PlayPosition(), 7);
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    // The setters leave no entry, so Play is entry 1 after Open. The assertion guards that index.
    ASSERT_EQ(player.commands().size(), 2u);
    const FakePlayer::Command& play = player.commands()[1];
    EXPECT_EQ(play.name, "Play");
    EXPECT_EQ(play.from, 5);
    EXPECT_EQ(play.to, 7);
    EXPECT_TRUE(play.wait);
    EXPECT_EQ(play.fileName, "song");
}

} // namespace
} // namespace tw::test
