// A score view taller than one row: the rows below go on with the song, and the right
// button, the page keys and playback following work on every row.
#include "UiTestSupport.h"

#include "support/RecordingCanvas.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"
#include "ui/TransportControl.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>
#include <string>

namespace tw::test {
namespace {

using ui::MainWindow;

constexpr Slot kLength = 400;
// In twips: 281 pixels of 15 twips each.
constexpr int kRowHeight = 4215;

// The E4 quarter note every slot holds, at the page's column x in row `row`.
std::string noteAt(std::int64_t x, int row, int colour)
{
    // The string must match the canvas's record of a print exactly. noteAt(600, 1, 12) gives
    // height 1100 + 4215 = 5315 and colour 12.
    return "print " + std::to_string(x) + " " + std::to_string(1100 + row * kRowHeight) + " \" q\" c" +
        std::to_string(colour) + " music";
}

class ScoreRowsTest : public ::testing::Test {
protected:
    ScoreRowsTest()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        std::vector<PlacedNote> notes;
        // The same note on every slot means that each column prints the same text, so a print's
        // place alone tells which slot it belongs to.
        for (Slot s = 0; s <= kLength; ++s)
            notes.push_back({s, 64});
        openSong(song, player, {notes}, kLength);
        window->page().setUpScrollBar(kLength);
    }

    // Makes the score view tall enough for `rows` rows at actual size.
    void growTo(int rows)
    {
        // Rounded up to whole pixels, since a view one pixel short would lose its last row. Three
        // rows need (12645 + 14) / 15 = 843 pixels.
        const int wanted = (rows * kRowHeight + 14) / 15;
        // The window is resized by the difference, because the layout decides the view's own
        // height and the rest of the window keeps its share.
        window->resize(window->size() + QSize(0, wanted - window->picture()->height()));
        // The layout gives the view its new size while events are handled, so the rows can't be
        // counted before this.
        QCoreApplication::processEvents();
        ASSERT_EQ(window->picture()->rows(), rows);
        canvas.forget();
    }
    void refresh()
    {
        canvas.forget();
        window->menuItem("RefreshWindow")->trigger();
    }
    std::size_t printed(const std::string& line) const { return canvas.printsWith(line).size(); }
    // Asked for at each call, since the number of columns depends on the view and isn't fixed by
    // the tests.
    int columns() const { return window->page().PageSlots(); }

    Song song;
    FakePlayer player;
    RecordingCanvas canvas;
    // Declared last and so destroyed first, while the song, player and canvas it was given still
    // exist.
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(song, player, &canvas);
};

TEST_F(ScoreRowsTest, ATallViewFillsItsHeightWithRowsThatGoOnWithTheSong)
{
    growTo(3);
    EXPECT_EQ(window->page().PageRows(), 3);
    window->scrollBar()->setValue(20);
    refresh();
    const int n = columns();
    // Counts the whole page: every column of all three rows is filled, and none of the notes is in
    // a colour other than black.
    EXPECT_EQ(printed("\" q\" c0 music"), static_cast<std::size_t>(3 * n));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(printed("print 0 " + std::to_string(1000 + row * kRowHeight) + " \"&\""), 1u);
        EXPECT_EQ(printed("print 0 " + std::to_string(2000 + row * kRowHeight) + " \"=\""), 1u);
        EXPECT_EQ(printed(noteAt(600, row, 0)), 1u) << "slot " << 20 + row * n;
        // The last column of each row. With the first column checked above, this shows that each
        // row runs its full width before the next one takes over.
        EXPECT_EQ(printed(noteAt(600 + (n - 1) * 500, row, 0)), 1u);
    }
}

TEST_F(ScoreRowsTest, TheRightButtonOnTheSecondRowSelectsTheSlotDrawnThere)
{
    growTo(2);
    const Slot slot = columns() + 3; // the second row's fourth column
    // Twips to pixels: x is (600 + 1500 + 250) / 15 = 156, the middle of the fourth column, and y
    // is (4215 + 1100) / 15 = 354, at the height of the second row's notes.
    const QPoint at((600 + 3 * 500 + 250) / 15, (kRowHeight + 1100) / 15);
    QTest::mouseClick(window->picture(), Qt::RightButton, {}, at);
    EXPECT_EQ(song.Current(), slot);
    EXPECT_EQ(printed(noteAt(2100, 1, 12)), 1u) << "the red mark where it was pressed";
}

TEST_F(ScoreRowsTest, PageDownTurnsByEveryRowsSlotsLessTwoTheArrowsAndTheWheelByOne)
{
    growTo(2);
    // A page of two rows holds 2 * columns() slots. Two fewer are turned, so the last two slots
    // stay in view at the start of the next page.
    const int turn = 2 * columns() - 2;
    EXPECT_EQ(window->scrollBar()->pageStep(), turn);
    EXPECT_EQ(window->scrollBar()->singleStep(), 1);
    window->picture()->setFocus();
    QTest::keyClick(window->picture(), Qt::Key_PageDown);
    EXPECT_EQ(window->scrollBar()->value(), turn);
    window->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->scrollBar()->value(), turn + 1);
    // A notch down over the second row.
    const QPointF over(100, (kRowHeight + 1100) / 15.0);
    // The wheel is turned over the second row to show that it moves the page by one slot there,
    // not by a row.
    QWheelEvent notch(over, window->picture()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->picture(), &notch);
    EXPECT_EQ(window->scrollBar()->value(), turn + 2);
}

TEST_F(ScoreRowsTest, PlaybackMarksTheSecondRowAndTurnsOnlyPastTheLastRow)
{
    growTo(2);
    const Slot playing = columns() + 5; // in the second row
    qobject_cast<ui::TransportControl*>(window->transport())->playButton()->click();
    player.tick();
    player.advanceTo(playing);
    // The slot being played is beyond the first row but still on the page, so a view that followed
    // the first row alone would have turned here.
    EXPECT_EQ(window->scrollBar()->value(), 0) << "the page has not run out";
    EXPECT_EQ(printed(noteAt(600 + 5 * 500, 1, 10)), 1u) << "green in the second row";

    // The page turns two slots before its end, by the same distance as Page Down, so the slot that
    // causes the turn becomes the new page's first.
    const Slot turn = 2 * columns() - 2;
    // Clears the earlier prints, so the green note below can only come from the drawing after the
    // turn.
    canvas.forget();
    player.advanceTo(turn);
    EXPECT_EQ(window->scrollBar()->value(), turn);
    EXPECT_EQ(printed(noteAt(600, 0, 10)), 1u) << "the turn's first slot, green in the first row";
}

} // namespace
} // namespace tw::test
