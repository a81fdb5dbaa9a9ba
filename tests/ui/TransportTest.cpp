// The transport MMControl1 over the stepped fake player: its buttons, what they raise, and
// when they are enabled.
#include "support/qt/NotificationLog.h"

#include "ui/TransportControl.h"
#include "support/TestPaths.h"
#include "support/qt/FakePlayer.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace tw::test {
namespace {

// Clicks a transport control's buttons over a fake player and reads the effect in three places:
// the notifications logged in order, the commands the player recorded, and the mode and position
// it reports. Each test starts with nothing open. Tests that need a song under way go through
// openAndPlay, whose Open and Play are then the first two commands they count.
class Transport : public testing::Test {
protected:
    // Describes the song without opening it: ButtonsFollowDeviceMode needs the closed state first,
    // and an Open here would add to the commands the other tests list.
    void SetUp() override
    {
        m_player.setSongFacts("song.mid", 40);
        m_player.setFileName("song.mid");
    }

    // Starts from slot 4, not 0, so that a range passed on by the button can be told from a
    // default one.
    void openAndPlay()
    {
        m_player.Open();
        m_player.setFrom(4);
        m_player.setTo(40);
        m_transport.playButton()->click();
    }

    // Declared first because the transport and the log are both constructed on it, and so
    // destroyed after them.
    FakePlayer m_player;
    ui::TransportControl m_transport{m_player};
    NotificationLog m_log{m_player};
};

TEST_F(Transport, IsMMControl1WithTheStylesMediaButtons)
{
    EXPECT_EQ(m_transport.objectName(), "MMControl1");
    for (QToolButton* button : {m_transport.rewindButton(), m_transport.playButton(), m_transport.stopButton()}) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_EQ(m_transport.playButton()->toolTip(), "Play");
}

TEST_F(Transport, ButtonsFollowDeviceMode)
{
    struct Expect {
        const char* state;
        bool rewind, play, stop;
    };
    auto check = [this](Expect e) {
        SCOPED_TRACE(e.state);
        EXPECT_EQ(m_transport.rewindButton()->isEnabled(), e.rewind);
        EXPECT_EQ(m_transport.playButton()->isEnabled(), e.play);
        EXPECT_EQ(m_transport.stopButton()->isEnabled(), e.stop);
    };
    check({"nothing open", false, false, false});
    m_player.Open();
    check({"stopped", true, true, false});
    m_player.setTo(40);
    // Played on the player itself, so the buttons have to follow the device's mode and not their
    // own clicks.
    m_player.Play();
    check({"playing", true, false, true});
    m_player.advanceTo(40);
    check({"at the end", true, true, false});
    m_player.Close();
    check({"closed", false, false, false});
}

TEST_F(Transport, PlayAndStopRaiseTheirNotificationsAndAct)
{
    openAndPlay();
    EXPECT_EQ(m_log.lines, QStringList({"PlayPressed"}));
    EXPECT_EQ(m_player.DeviceMode(), kModePlaying);
    ASSERT_EQ(m_player.commands().size(), 2u);
    EXPECT_EQ(m_player.commands()[1].name, "Play");
    EXPECT_EQ(m_player.commands()[1].from, 4);
    EXPECT_EQ(m_player.commands()[1].to, 40);
    EXPECT_FALSE(m_player.commands()[1].wait) << "a button press must not block the window";

    m_transport.stopButton()->click();
    EXPECT_EQ(m_log.lines, QStringList({"PlayPressed", "StopPressed"}));
    EXPECT_EQ(m_player.commandNames(), QStringList({"Open", "Play", "Stop"}));
    EXPECT_EQ(m_player.DeviceMode(), kModeStopped);
}

TEST_F(Transport, ACancelledRewindDoesNothingElse)
{
    openAndPlay();
    m_player.advanceTo(9);
    // Set before the click, since the log refuses the rewind while the notification is being
    // raised; playing then goes on from slot 9.
    m_log.cancelRewind = true;
    m_transport.rewindButton()->click();
    EXPECT_EQ(m_log.lines, QStringList({"PlayPressed", "RewindPressed"}));
    EXPECT_EQ(m_player.commandNames(), QStringList({"Open", "Play"}));
    EXPECT_EQ(m_player.DeviceMode(), kModePlaying);
    EXPECT_EQ(m_player.PlayPosition(), 9);
    EXPECT_EQ(m_player.From(), 4);
}

TEST_F(Transport, ARewindNotCancelledGoesBackToTheStart)
{
    openAndPlay();
    m_player.advanceTo(9);
    m_transport.rewindButton()->click();
    EXPECT_EQ(m_log.lines, QStringList({"PlayPressed", "RewindPressed"}));
    EXPECT_EQ(m_player.DeviceMode(), kModeStopped);
    // The song's start, not the From of 4 that openAndPlay set.
    EXPECT_EQ(m_player.PlayPosition(), 0);
}

} // namespace
} // namespace tw::test
