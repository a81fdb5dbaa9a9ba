// Keys and wheel as music programs have them: the score view's keys move the current slot
// with the page following (by slot, melody note, lyric line, to the last note, to a bar),
// turn pages and play and stop; the wheel scrolls; the scroll bar's Page Up goes earlier;
// the status bar tells where the current slot is.
#include "ScriptedWindowTest.h"

#include "support/RecordingCanvas.h"
#include "ui/ElidedLabel.h"
#include "ui/LyricEntry.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ScoreNavigation.h"
#include "ui/ScoreView.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace tw::test {
namespace {

using ui::MainWindow;

class ScoreKeysTest : public ScriptedWindowTest {
protected:
    ScoreKeysTest()
    {
        // Track 1: notes at 0, 3, 14 and 30; track 2, hidden, at 7.
        openSong(song, player, {{{0, 60}, {3, 64}, {14, 67}, {30, 58}}, {{7, 48}}}, 40);
        // A hidden track keeps its notes in the song. The one at slot 7 is there to show that
        // moving by note passes over it.
        song.TrackVisibility(2) = kTrackHidden;
        window->page().setUpScrollBar(40);
        window->show();
        QApplication::setActiveWindow(window.get());
        // EXPECT and not ASSERT, because ASSERT returns from the function it stands in and can't
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->picture()->setFocus();
    }
    // The scroll bar's value is the slot in the page's first column.
    Slot page() const { return window->scrollBar()->value(); }
};

TEST_F(ScoreKeysTest, KeysMoveTheCurrentSlotWithThePageFollowing)
{
    const struct {
        const char* what;
        Slot current, page; // before
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // A move that leaves the range in view puts the current slot two columns into the page: 13
        // gives page 11, 19 gives 17 and 30 gives 28. Home would give -2 and is held at 0. A slot
        // still in view leaves the page alone, as in the step from 35 back to 30 on page 28. The
        // page keys change the page by 12 and leave the current slot where it was.
        Slot currentAfter, pageAfter;
    } cases[] = {
        {"Right", 0, 0, Qt::Key_Right, Qt::NoModifier, 1, 0},
        {"Left at the start", 0, 0, Qt::Key_Left, Qt::NoModifier, 0, 0},
        {"Right off the mark's range", 12, 0, Qt::Key_Right, Qt::NoModifier, 13, 11},
        {"Left before the page", 20, 20, Qt::Key_Left, Qt::NoModifier, 19, 17},
        {"Right at the end", 40, 38, Qt::Key_Right, Qt::NoModifier, 40, 38},
        {"Ctrl+Right passes the hidden track's note", 3, 0, Qt::Key_Right, Qt::ControlModifier, 14, 12},
        {"Ctrl+Left", 14, 12, Qt::Key_Left, Qt::ControlModifier, 3, 1},
        {"Ctrl+Right after the last note", 30, 24, Qt::Key_Right, Qt::ControlModifier, 30, 24},
        {"End goes to the last note", 5, 0, Qt::Key_End, Qt::NoModifier, 30, 28},
        {"End from past the last note", 35, 28, Qt::Key_End, Qt::NoModifier, 30, 28},
        {"Home", 40, 38, Qt::Key_Home, Qt::NoModifier, 0, 0},
        {"Page Down turns later", 5, 0, Qt::Key_PageDown, Qt::NoModifier, 5, 12},
        {"Page Up turns earlier", 5, 24, Qt::Key_PageUp, Qt::NoModifier, 5, 12},
        {"the keypad's arrows", 0, 0, Qt::Key_Right, Qt::KeypadModifier, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->scrollBar()->setValue(static_cast<int>(c.page));
        // Written straight into the song, so no navigation runs and the page stays as just set,
        // even where the slot lies outside it, as in the Page Up case with slot 5 and page 24.
        song.Current() = c.current;
        QTest::keyClick(window->picture(), c.key, c.modifiers);
        EXPECT_EQ(song.Current(), c.currentAfter);
        EXPECT_EQ(page(), c.pageAfter);
    }
}

// With a melody, Ctrl+Right and Ctrl+Left and End keep to its notes; the other tracks' notes
// are passed over.
TEST_F(ScoreKeysTest, CtrlArrowsAndEndFollowTheMelodyWhenThereIsOne)
{
    // Track 1 as above (0, 3, 14, 30); track 2, shown, the melody: 5, 9, 9 again (a chord), 20.
    openSong(song, player, {{{0, 60}, {3, 64}, {14, 67}, {30, 58}}, {{5, 72}, {9, 74}, {9, 77}, {20, 76}}}, 40);
    // The melody takes precedence over the other visible track. From 9 the next stop is 20, not
    // 14, and End stops at 20 although track 1 has a note at 30.
    song.MelodyTrack = 2;
    // The song opened here replaces the constructor's, so the scroll bar is set up again for it.
    window->page().setUpScrollBar(40);
    const struct {
        const char* what;
        Slot current;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The two notes at slot 9 are one stop: from 9 the next slot is 20, not 9 again. With no
        // melody note in the asked direction the slot stays, as 4 does on Ctrl+Left.
        Slot after;
    } cases[] = {
        {"Ctrl+Right from the start", 0, Qt::Key_Right, Qt::ControlModifier, 5},
        {"Ctrl+Right passes the other track's notes", 5, Qt::Key_Right, Qt::ControlModifier, 9},
        {"Ctrl+Right to the last melody note", 9, Qt::Key_Right, Qt::ControlModifier, 20},
        {"Ctrl+Right after the melody's end", 20, Qt::Key_Right, Qt::ControlModifier, 20},
        {"Ctrl+Left", 20, Qt::Key_Left, Qt::ControlModifier, 9},
        {"Ctrl+Left from between notes", 7, Qt::Key_Left, Qt::ControlModifier, 5},
        {"Ctrl+Left before the melody", 4, Qt::Key_Left, Qt::ControlModifier, 4},
        {"End is the melody's last note", 0, Qt::Key_End, Qt::NoModifier, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        song.Current() = c.current;
        QTest::keyClick(window->picture(), c.key, c.modifiers);
        EXPECT_EQ(song.Current(), c.after);
    }
}

// A line starts with a syllable marked "\" or "/"; two syllables may share a slot.
TEST_F(ScoreKeysTest, CtrlDownAndUpGoToTheNextAndPreviousLinesFirstSyllable)
{
    song.Lyrics().set(0, "\\Green");
    song.Lyrics().set(3, "sleeves");
    song.Lyrics().set(14, "/A");
    song.Lyrics().set(20, "las");
    // One tick after the slot's first, so "las" and "/my" share slot 20 as parts 0 and 1 and the
    // line starts on the second of them.
    song.Lyrics().add({song.Lyrics().firstTick(20) + 1, "/my"});
    song.Lyrics().set(30, "\\love");
    ASSERT_EQ(song.Lyrics().countIn(20), 2u);
    const struct {
        const char* what;
        Slot current;
        // The syllable's index within its slot. Lines are sought by slot and part together: from
        // slot 20 part 0, Down finds part 1 of the same slot, while from part 1 it goes on to slot
        // 30.
        std::size_t part;
        Qt::Key key;
        Slot after;
        std::size_t partAfter;
    } cases[] = {
        {"Down from the first line", 0, 0, Qt::Key_Down, 14, 0},
        {"Down from within a line", 16, 0, Qt::Key_Down, 20, 1},
        {"Down to a line that starts second in its slot", 20, 0, Qt::Key_Down, 20, 1},
        {"Down to a new screen", 20, 1, Qt::Key_Down, 30, 0},
        {"Down after the last line", 35, 0, Qt::Key_Down, 35, 0},
        {"Up from within a line to its start", 17, 0, Qt::Key_Up, 14, 0},
        {"Up from a line's start", 14, 0, Qt::Key_Up, 0, 0},
        {"Up from a line that starts second in its slot", 20, 1, Qt::Key_Up, 14, 0},
        {"Up at the first line", 0, 0, Qt::Key_Up, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike an assignment to song.Current(), this sets the syllable within the slot as well,
        // which the cases in slot 20 depend on.
        window->lyricEntry().makeCurrent(c.current, c.part);
        // Checks the starting point, so that a wrong part afterwards can be put down to the key.
        ASSERT_EQ(song.Sheet.CurrentPart, c.part);
        QTest::keyClick(window->picture(), c.key, Qt::ControlModifier);
        EXPECT_EQ(song.Current(), c.after);
        EXPECT_EQ(song.Sheet.CurrentPart, c.partAfter);
    }
    const Slot before = song.Current();
    QTest::keyClick(window->picture(), Qt::Key_Down);
    EXPECT_EQ(song.Current(), before) << "Down alone moves nothing";
}

TEST_F(ScoreKeysTest, GoToBarMovesToTheBarsFirstSlot)
{
    song.Meter.add(0, 3, 2); // 3/4: 12 slots a bar, bar 4 starting at slot 36
    const struct {
        int bar;
        // Bar b starts at slot (b - 1) * 12, so bar 4 gives 36. The last three bars don't exist
        // and leave the slot at 36, where the case before them put it. The order of the cases
        // therefore matters, as the loop doesn't reset the slot.
        Slot after;
    } cases[] = {{2, 12}, {1, 0}, {4, 36}, {0, 36}, {5, 36}, {-1, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        window->navigation().moveToBar(c.bar);
        EXPECT_EQ(song.Current(), c.after);
    }
    // The first three bars take slots 0 to 35. The song ends at slot 40, within the fourth.
    EXPECT_EQ(ui::LastBar(song), 4);

    // By the menu: the question offers the current bar and takes bars 1 to 4.
    song.Current() = 14;
    // The timer is set before the menu item is triggered, because the question is modal and
    // trigger() doesn't return until it is closed. The timer then fires in the question's own
    // event loop.
    QTimer::singleShot(0, window.get(), [] {
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        // Slot 14 lies in bar 2, which has slots 12 to 23.
        EXPECT_EQ(question->intValue(), 2);
        EXPECT_EQ(question->intMinimum(), 1);
        EXPECT_EQ(question->intMaximum(), 4);
        question->setIntValue(3);
        question->accept();
    });
    trigger("GoToBar");
    EXPECT_EQ(song.Current(), 24);
    // The text is cut at 18 characters, just after the "Ba" of "Bar", so this test doesn't depend
    // on how bar, beat and time are shown.
    EXPECT_EQ(window->positionLabel()->text().left(18), "Slot 24 of 40   Ba");
}

TEST_F(ScoreKeysTest, AMoveRedrawsTheMarkAndShowsTheSlotsLyric)
{
    song.Lyrics().set(4, "sleeves");
    song.Current() = 3;
    // Drops what was printed before, so the counts below are of the move's own drawing.
    canvas.forget();
    QTest::keyClick(window->picture(), Qt::Key_Right);
    // Slot 4 holds no note, so its lyric is the one thing there to print in colour 12. A count of
    // one also rules out a red mark left elsewhere.
    EXPECT_EQ(canvas.printsWith(" c12 ").size(), 1u) << "slot 4's lyric in red";
    // Slot 4's column is at 600 + 4 * 500 = 2600 twips with the page at 0.
    EXPECT_EQ(canvas.printsWith("print 2600 3500 \"sleeves\" c12").size(), 1u);
    EXPECT_EQ(window->lyricBox()->text(), "sleeves");
}

TEST_F(ScoreKeysTest, SpacePlaysFromThePageAndStops)
{
    window->scrollBar()->setValue(12);
    QTest::keyClick(window->picture(), Qt::Key_Space);
    EXPECT_EQ(player.DeviceMode(), kModePlaying);
    // Playing starts at the page's first slot, 12, and not at the current slot.
    EXPECT_EQ(player.commands().back().from, 12);
    EXPECT_NE(player.StatusInterval(), 0) << "followed as a play from the transport";
    player.tick();
    // Playback passes the note at slot 14, so there is a mark to take away when it stops.
    player.advanceTo(15);
    canvas.forget();
    QTest::keyClick(window->picture(), Qt::Key_Space);
    EXPECT_EQ(player.DeviceMode(), kModeStopped);
    EXPECT_TRUE(canvas.printsWith(" c10 ").empty());
    // The check for no green would also hold if nothing had been drawn. This one requires a
    // redraw.
    EXPECT_FALSE(canvas.lines().empty()) << "the page without its green marks";
    EXPECT_EQ(canvas.lines().front(), "clear");
}

TEST_F(ScoreKeysTest, TheWheelScrollsASlotANotchEitherWheel)
{
    const auto wheel = [&](QPoint angle) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        // sendEvent delivers at once and doesn't take the event over, so it may live on the stack
        // and the page can be checked straight after.
        QApplication::sendEvent(window->picture(), &event);
    };
    const struct {
        const char* what;
        QPoint angle;
        // The steps add up, each starting from the page the last one left. A notch is 120 units of
        // angle and a negative angle goes later: -360 takes page 1 to 4, and 240 takes 4 back to
        // 2. The last step is ten notches back from page 2 and stops at 0.
        Slot page;
    } steps[] = {
        {"down a notch", {0, -120}, 1},
        {"down three", {0, -360}, 4},
        {"up one", {0, 120}, 3},
        {"the horizontal wheel right", {-120, 0}, 4},
        {"left two", {240, 0}, 2},
        {"up past the start", {0, 1200}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        wheel(step.angle);
        EXPECT_EQ(page(), step.page);
        // The player's starting point must move with the page, or a play after scrolling would
        // begin at the old place.
        EXPECT_EQ(player.From(), step.page);
    }
}

TEST_F(ScoreKeysTest, TheScrollBarsPageUpGoesEarlierAndPageDownLater)
{
    window->scrollBar()->setFocus();
    QTest::keyClick(window->scrollBar(), Qt::Key_PageDown);
    EXPECT_EQ(page(), 12);
    QTest::keyClick(window->scrollBar(), Qt::Key_PageDown);
    EXPECT_EQ(page(), 24);
    QTest::keyClick(window->scrollBar(), Qt::Key_PageUp);
    // From 24 back to 12: the same distance as a Page Down, in the other direction.
    EXPECT_EQ(page(), 12);
}

TEST_F(ScoreKeysTest, TheStatusBarShowsTheSlotItsBarAndBeatAndItsTime)
{
    song.Meter.add(0, 3, 2);        // 3/4: 288 ticks a bar at 96 a quarter
    song.Tempo.add(0, 1'000'000);   // a quarter a second: slot 40 is ten seconds in
    const struct {
        Qt::Key key;
        // The steps follow one another from slot 0. A slot is 24 ticks, a quarter of a second
        // here, so slot 29 is at 7.25 s and shows as 0:07.3. It is 5 slots into the bar that
        // starts at 24, and with 4 slots to a beat that is bar 3, beat 2.
        QString shown;
    } steps[] = {
        {Qt::Key_Right, "Slot 1 of 40   Bar 1.1   0:00.3 / 0:10.0"},
        {Qt::Key_End, "Slot 30 of 40   Bar 3.2   0:07.5 / 0:10.0"},
        {Qt::Key_Left, "Slot 29 of 40   Bar 3.2   0:07.3 / 0:10.0"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(window->picture(), step.key);
        EXPECT_EQ(window->positionLabel()->text(), step.shown);
    }
    // End took the page along with it. The x of the press below is worked out for a page that
    // starts at slot 0: (600 + 13 * 500 + 100) / 15 = 480 pixels.
    window->scrollBar()->setValue(0);
    // A right-click makes slot 13 current: 312 ticks, bar 2 beat 1, 3.25 s.
    QTest::mousePress(window->picture(), Qt::RightButton, Qt::NoModifier, QPoint((600 + 13 * 500 + 100) / 15, 10));
    EXPECT_EQ(window->positionLabel()->text(), "Slot 13 of 40   Bar 2.1   0:03.3 / 0:10.0");
}

} // namespace
} // namespace tw::test
