// Tap mode in the window: Enter (or Space on the score) while the song plays puts the next
// syllable of the lyrics panel where the music is, through tempo changes, at any speed, less
// the output latency and the offset, snapped to a melody note within two slots; Backspace
// takes one back and replays; the pass is one undo step. Also Play from Current Slot and the
// Speed menu. (Tapping with the FluidSynth player at half speed: PlaybackFollowingTest.)
#include "ScriptedWindowTest.h"

#include "support/RecordingCanvas.h"
#include "ui/LyricsPanel.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/PlaybackSpeed.h"
#include "ui/ScoreView.h"
#include "ui/TapMode.h"
#include "ui/TransportControl.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <map>
#include <memory>

namespace tw::test {
namespace {

using Lyrics = std::map<Slot, std::string>;

ui::TransportControl& transportOf(ui::MainWindow& window)
{
    return *qobject_cast<ui::TransportControl*>(window.transport());
}

class TapModeTest : public ScriptedWindowTest {
protected:
    TapModeTest() { window->show(); }

    // The melody (track 1) at slots 8, 20, 24, 28, 40 and 60, a bass note at 30; a slot is
    // 0.125 s until slot 32 (4 s), then 0.25 s when the tempo halves.
    void openTune()
    {
        const auto melody = std::vector<PlacedNote>{{8, 67}, {20, 67}, {24, 67}, {28, 67}, {40, 67}, {60, 67}};
        openSong(song, player, {melody, {{30, 48}}}, 96);
        song.Tempo.add(firstTickOfSlot(32, kTestDivision), 1'000'000);
        song.MelodyTrack = 1;
        window->page().setUpScrollBar(96);
    }
    void setText(const QString& text)
    {
        panel().textBox()->setPlainText(text);
        panel().textBox()->moveCursor(QTextCursor::Start);
    }
    // Plays from slot 0 as the transport does.
    void play()
    {
        transportOf(*window).rewindButton()->click();
        transportOf(*window).playButton()->click();
    }
    void stop() { transportOf(*window).stopButton()->click(); }
    void enter() { QTest::keyClick(window->lyricBox(), Qt::Key_Return); }
    ui::LyricsPanel& panel() { return window->lyricsPanel(); }
    Lyrics lyrics() const { return song.Lyrics().nonEmpty(); }
    QString selected() { return panel().textBox()->textCursor().selectedText(); }

};

TEST_F(TapModeTest, ATapLandsWhereTheMusicIsLessLatencyAndOffsetAtAnySpeed)
{
    openTune();
    struct Case {
        const char* what;
        Slot playing;
        Tick withinSlot; // of 24 ticks
        double latency;
        int offsetMs;
        int speed;
        Slot landed;
    };
    const Case cases[] = {
        {"no note near", 12, 0, 0.0, 0, 100, 12},
        {"past half a slot: still its own slot's tick", 12, 13, 0.0, 0, 100, 12},
        {"two slots from a note: snapped", 18, 0, 0.0, 0, 100, 20},
        {"three slots from a note: left", 17, 0, 0.0, 0, 100, 17},
        {"latency of one slot", 13, 0, 0.125, 0, 100, 12},
        {"an offset of two slots", 14, 0, 0.0, 250, 100, 12},
        {"latency and offset", 16, 0, 0.125, 125, 100, 14},
        // Wall-clock corrections are song time times the speed: 0.25 s is 1 slot at 50 %
        // and 3 slots at 150 %.
        {"latency at half speed", 14, 0, 0.25, 0, 50, 13},
        {"offset at 150 %", 16, 0, 0.0, 400, 150, 11},
        // After the tempo halves a slot is 0.25 s: 0.5 s of latency is two slots, not four.
        {"latency through the tempo change", 38, 0, 0.5, 0, 100, 36},
        {"snapped after the tempo change", 39, 0, 0.0, 0, 100, 40},
    };
    trigger("TapLyrics");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText("la");
        player.setOutputLatency(c.latency);
        window->tapMode().setOffsetMs(c.offsetMs);
        window->playbackSpeed().setPercent(c.speed);
        play();
        player.advanceTo(c.playing);
        player.moveWithinSlot(c.withinSlot);
        enter();
        EXPECT_EQ(lyrics(), (Lyrics{{c.landed, "\\la"}}));
        stop();
        trigger("Undo");
        ASSERT_TRUE(lyrics().empty());
    }
}

TEST_F(TapModeTest, APassPlacesEachSyllableInTurnAndIsOneUndoStep)
{
    openTune();
    setText("Twin-kle twin-kle\nlit-tle star");
    song.Lyrics().set(36, "old");
    trigger("TapLyrics");
    EXPECT_TRUE(window->menuItem("TapLyrics")->isChecked());
    EXPECT_TRUE(panel().tapButton()->isChecked());
    play();

    player.advanceTo(8);
    canvas.forget();
    enter();
    // The pass replaces every lyric from its first tap on: nothing of an earlier one stays.
    EXPECT_EQ(lyrics(), (Lyrics{{8, "\\Twin"}}));
    const std::vector<std::string> drawn = canvas.printsWith("print 4700 3500 "); // slot 8's lyric, after its mark
    ASSERT_EQ(drawn.size(), 1u) << "drawn at once";
    EXPECT_NE(drawn.front().find("Twin\""), std::string::npos) << drawn.front();
    EXPECT_EQ(selected(), "kle"); // the next to tap
    player.advanceTo(8);
    enter(); // on the note before, and no note near after it: on the next tick, in slot 8
    player.advanceTo(20);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(window->lyricBox(), &held); // Enter held down: no more taps
    QTest::keyClick(window->picture(), Qt::Key_Space); // Space from the score
    player.advanceTo(36);
    QTest::keyClick(panel().textBox(), Qt::Key_Return); // the panel's text does not take Enter
    EXPECT_EQ(panel().textBox()->toPlainText(), "Twin-kle twin-kle\nlit-tle star");
    EXPECT_EQ(lyrics(), (Lyrics{{8, "\\Twinkle"}, {20, " twin"}, {36, "kle"}}));
    EXPECT_EQ(song.Lyrics().countIn(8), 2u);
    EXPECT_EQ(selected(), "lit");

    // Backspace: the tap on slot 36 goes and the song plays again from 2 s before it.
    player.clearCommands();
    QTest::keyClick(window->lyricBox(), Qt::Key_Backspace);
    EXPECT_EQ(lyrics(), (Lyrics{{8, "\\Twinkle"}, {20, " twin"}}));
    EXPECT_EQ(selected(), "kle");
    ASSERT_EQ(player.commandNames(), QStringList({"Play"}));
    EXPECT_EQ(player.commands().back().from, 24); // 5 s - 2 s
    EXPECT_EQ(player.DeviceMode(), kModePlaying);
    player.advanceTo(24);
    enter();
    player.advanceTo(40);
    enter();
    stop();

    const Lyrics tapped{{8, "\\Twinkle"}, {20, " twin"}, {24, "kle"}, {40, "/lit"}};
    EXPECT_EQ(lyrics(), tapped);
    EXPECT_EQ(status(), "Tapped 5 syllables on slots 8-40; 4 taps snapped to a note, 1 on its own slot; "
                        "2 syllables left over");
    EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Tap Lyrics");
    trigger("Undo");
    EXPECT_EQ(lyrics(), (Lyrics{{36, "old"}}));
    trigger("Redo");
    EXPECT_EQ(lyrics(), tapped);

    // A new pass starts at the syllable the last one left selected.
    play();
    player.advanceTo(60);
    enter();
    trigger("TapLyrics"); // off: the pass ends
    EXPECT_FALSE(panel().tapButton()->isChecked());
    EXPECT_EQ(lyrics().at(60), "tle");
    EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Tap Lyrics");
    trigger("Undo");
    EXPECT_EQ(lyrics(), tapped);
}

TEST_F(TapModeTest, KeysAreTheirOwnWhenNotPlayingOrNotTappingAndTapsStopWithTheWords)
{
    openTune();
    setText("one");
    // Playing, tap mode off: Enter is Add Lyric's.
    window->lyricBox()->setText("typed");
    play();
    player.advanceTo(12);
    enter();
    EXPECT_EQ(lyrics(), (Lyrics{{0, "typed"}}));
    stop();
    // Tap mode on, stopped: the same.
    panel().tapButton()->click();
    EXPECT_TRUE(window->menuItem("TapLyrics")->isChecked());
    EXPECT_EQ(status().toStdString(), ui::kTapModeOn);
    window->lyricBox()->setText("again");
    enter();
    EXPECT_EQ(lyrics().size(), 2u);
    trigger("Undo");
    trigger("Undo");
    ASSERT_TRUE(lyrics().empty());

    // One syllable, two taps: the second says so and places nothing.
    play();
    player.advanceTo(12);
    enter();
    player.advanceTo(14);
    enter();
    EXPECT_EQ(status().toStdString(), ui::kNoSyllableLeftToTap);
    EXPECT_EQ(lyrics(), (Lyrics{{12, "\\one"}}));
    // The song's end ends the pass.
    player.advanceTo(96);
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    EXPECT_EQ(status(), "Tapped 1 syllable on slot 12; 0 taps snapped to a note, 1 on its own slot");

    // A syllable the song's text cannot hold is refused as Place Lyrics refuses it.
    setText("\u015D");
    play();
    player.advanceTo(12);
    enter();
    EXPECT_EQ(status(), QString::fromUtf8("Nothing placed: syllable 1 \"\\\u015D\" has a character the song's text "
                                          "cannot hold"));
    EXPECT_EQ(lyrics(), (Lyrics{{12, "\\one"}}));
}

TEST_F(TapModeTest, TapOffsetIsAskedInMilliseconds)
{
    QTimer::singleShot(0, window.get(), [] {
        auto* asked = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->intValue(), 0);
        asked->setIntValue(120);
        asked->accept();
    });
    trigger("TapOffset");
    EXPECT_EQ(window->tapMode().offsetMs(), 120);
}

TEST_F(TapModeTest, TheOffsetIsRememberedForTheNextRunWhenTheWindowRemembers)
{
    window->tapMode().setOffsetMs(80); // this window does not remember
    auto remembering = [this] {
        auto made = std::make_unique<ui::MainWindow>(song, player, &canvas);
        made->remember();
        return made;
    };
    EXPECT_EQ(remembering()->tapMode().offsetMs(), 0);
    remembering()->tapMode().setOffsetMs(-40);
    EXPECT_EQ(remembering()->tapMode().offsetMs(), -40);
    QSettings().setValue(QStringLiteral("tapping/offsetMs"), 99999); // no offset the dialog gives
    EXPECT_EQ(remembering()->tapMode().offsetMs(), 0);
}

TEST_F(TapModeTest, PlayFromCurrentSlotPlaysFromItWithItsPageShown)
{
    openTune();
    song.Current() = 30;
    player.clearCommands();
    trigger("PlayFromCurrent");
    ASSERT_EQ(player.commandNames(), QStringList({"Play"}));
    EXPECT_EQ(player.commands().back().from, 30);
    EXPECT_EQ(window->scrollBar()->value(), 24);
    EXPECT_EQ(player.StatusInterval(), 1) << "followed as the transport's play";
    player.advanceTo(40);
    EXPECT_EQ(window->scrollBar()->value(), 36);
    stop();

    // The transport's button beside Play, from a current slot on the page shown.
    EXPECT_TRUE(transportOf(*window).playFromCurrentButton()->isEnabled());
    song.Current() = 38;
    player.clearCommands();
    transportOf(*window).playFromCurrentButton()->click();
    EXPECT_EQ(player.commands().back().from, 38);
    EXPECT_EQ(window->scrollBar()->value(), 36);
    EXPECT_FALSE(transportOf(*window).playFromCurrentButton()->isEnabled());
    EXPECT_EQ(window->menuItem("PlayFromCurrent")->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(window->menuItem("TapLyrics")->shortcut(), QKeySequence(Qt::Key_F7));
}

TEST_F(TapModeTest, SpeedMenuGoesFrom50To150AndTheStatusBarSaysIt)
{
    QLabel* note = window->playbackSpeed().label();
    EXPECT_TRUE(window->menuItem("Speed_100")->isChecked());
    EXPECT_FALSE(note->isVisibleTo(window.get()));
    QStringList captions;
    for (int p = 50; p <= 150; p += 5)
        captions << window->menuItem(QStringLiteral("Speed_%1").arg(p).toStdString())->text();
    EXPECT_EQ(captions.size(), 21);
    EXPECT_EQ(captions.front(), "50 %");
    EXPECT_EQ(window->menuItem("Slower")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    EXPECT_EQ(window->menuItem("Faster")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_BracketRight));

    trigger("Slower");
    EXPECT_EQ(player.Speed(), 95);
    EXPECT_TRUE(window->menuItem("Speed_95")->isChecked());
    EXPECT_FALSE(window->menuItem("Speed_100")->isChecked());
    EXPECT_TRUE(note->isVisibleTo(window.get()));
    EXPECT_EQ(note->text(), "Speed 95 %");
    trigger("Speed_50");
    EXPECT_EQ(player.Speed(), 50);
    EXPECT_FALSE(window->menuItem("Slower")->isEnabled());
    trigger("Speed_150");
    EXPECT_FALSE(window->menuItem("Faster")->isEnabled());
    trigger("Slower");
    trigger("Speed_100");
    EXPECT_FALSE(note->isVisibleTo(window.get()));
}

} // namespace
} // namespace tw::test
