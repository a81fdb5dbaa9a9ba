// The window that fits the work: as many columns and rows as the score view has room for
// at its zoom, and every rule that counts slots (the trough's page step, the red mark's range,
// Add Lyric's re-scroll, playback's page turns) following from them; the zoom steps; and
// the size, place and zoom remembered for the next run.
#include "UiTestSupport.h"

#include "support/RecordingCanvas.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <memory>
#include <sstream>

namespace tw::test {
namespace {

using ui::MainWindow;

// Runs a shown main window over the fake player and a canvas that records its prints, and checks
// it against a table of view widths and zooms. The paging tests share one sum: the slots shown are
// columns times rows, and a page turn is that less two, so the last two slots of a page open the
// next. The remembering tests close a window, which writes the settings, destroy it and build
// another over the same song, player and canvas. The settings are thus the only thing that carries
// size, zoom and docks from one window to the next.
constexpr Slot kLength = 1000; // two page turns even at half size in a tall view

class WindowSizeTest : public ::testing::Test {
protected:
    // Tests close their only window and go on with another; by default Qt would ask the
    // application to quit at that close.
    WindowSizeTest() { QApplication::setQuitOnLastWindowClosed(false); }

    // Calls remember() before show(), so that the window first appears with the stored size and
    // zoom. The wait lets the window system put it up before a test measures it.
    std::unique_ptr<MainWindow> makeWindow()
    {
        auto made = std::make_unique<MainWindow>(song, player, &canvas);
        made->remember();
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made.get()));
        return made;
    }
    // A note in every slot.
    void openEveryNoteSong()
    {
        // One note in each slot, the last included, makes the count of notes drawn equal to the
        // count of slots shown.
        std::vector<PlacedNote> notes;
        for (Slot s = 0; s <= kLength; ++s)
            notes.push_back({s, 64});
        openSong(song, player, {notes}, kLength);
        // openSong fills the model directly, so the scroll bar has to be given the song's length
        // here.
        window->page().setUpScrollBar(kLength);
    }
    // Sets the width of the score view, not of the window: the window grows by the difference and
    // whatever surrounds the view keeps its size. From 505 to 1005 the window gets 500 pixels
    // wider, its height unchanged. The layout must run before the width is checked.
    void resizeScoreTo(int width)
    {
        const QSize grow(width - window->picture()->width(), 0);
        window->resize(window->size() + grow);
        QCoreApplication::processEvents();
        ASSERT_EQ(window->picture()->width(), width);
    }
    // Reaches a zoom through the menu, starting from 100 % so that one direction is enough: 1.5
    // takes three steps in, by 1.1 and 1.25. The zoom must be exactly one of the menu's steps; for
    // another value the limit of 20 ends the loop and the assertion fails. For 1.0 the loop does
    // not run.
    void zoomTo(double zoom)
    {
        window->menuItem("ActualSize")->trigger();
        const char* step = zoom > 1.0 ? "ZoomIn" : "ZoomOut";
        for (int i = 0; i < 20 && window->zoom() != zoom; ++i)
            window->menuItem(step)->trigger();
        ASSERT_DOUBLE_EQ(window->zoom(), zoom);
    }
    // Counts the notes printed in colour 0. The red mark is a further print in colour 12, so this
    // count is the same with and without it. Call canvas.forget() before the redraw, or earlier
    // prints are counted too.
    std::size_t notesDrawn() const { return canvas.printsWith("\" q\" c0 music").size(); }

    Song song;
    FakePlayer player;
    RecordingCanvas canvas;
    // Last of the members, because makeWindow uses the three above while it runs and the window
    // refers to them until it is destroyed.
    std::unique_ptr<MainWindow> window = makeWindow();
};

struct SizeCase {
    int width; // of the score view, in pixels
    double zoom;
    int columns;
};

// A pixel is 15 twips at 100 % and 15 / zoom otherwise. So 505 pixels are 7575 twips and hold 14
// columns, while 755 pixels at 150 % are 7550 twips and hold 13: the 25 twips fewer cost a column.
// The counts are written out so that the window's own arithmetic is not checked against itself.
const SizeCase kSizes[] = {
    {505, 1.0, 14}, // the starting size: the old behaviour
    {1005, 1.0, 29}, {755, 1.5, 13}, {505, 2.0, 6}, {505, 3.0, 3}, {1005, 0.5, 59},
};

TEST_F(WindowSizeTest, TheColumnsShownSetThePageAndItsStep)
{
    openEveryNoteSong();
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(std::to_string(c.width) + " pixels at " + std::to_string(c.zoom));
        resizeScoreTo(c.width);
        zoomTo(c.zoom);
        EXPECT_EQ(window->page().PageSlots(), c.columns);
        // The view's height holds one row but at half size, where it holds two or more.
        const int rows = window->picture()->rows();
        EXPECT_EQ(rows == 1, c.zoom >= 1.0);
        EXPECT_EQ(window->page().PageRows(), rows);
        const int shown = c.columns * rows;
        EXPECT_EQ(window->scrollBar()->pageStep(), shown - 2);

        const Slot f = 20;
        window->scrollBar()->setValue(f);
        // With 14 slots shown from slot 20, the page is slots 20 to 33 and the step is 12. A
        // current slot of 32 is marked and 33 is not, although its note is drawn.
        for (const auto& [current, marked] : {std::pair{f + shown - 2, true}, {f + shown - 1, false}}) {
            song.Current() = current;
            canvas.forget();
            window->menuItem("RefreshWindow")->trigger();
            EXPECT_EQ(notesDrawn(), static_cast<std::size_t>(shown));
            EXPECT_EQ(canvas.printsWith("\" q\" c12").size(), marked ? 1u : 0u) << "current " << current;
        }
    }
}

// The x of each staff segment printed at height y, in order.
std::vector<std::int64_t> staffSegmentsAt(const RecordingCanvas& canvas, int y)
{
    std::vector<std::int64_t> xs;
    for (const std::string& line : canvas.printsWith("\"=\"")) {
        std::istringstream in(line);
        std::string word;
        std::int64_t x = 0;
        int at = 0;
        in >> word >> x >> at;
        // A recorded print starts with a word, x and y; the height tells one staff's segments from
        // another's.
        if (at == y)
            xs.push_back(x);
    }
    return xs;
}

TEST_F(WindowSizeTest, TheStavesReachTheViewsRightEdgeAtEverySizeAndZoom)
{
    openEveryNoteSong();
    constexpr int kSegment = 400; // the recording canvas's width of one staff glyph
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(std::to_string(c.width) + " pixels at " + std::to_string(c.zoom));
        resizeScoreTo(c.width);
        zoomTo(c.zoom);
        canvas.forget();
        window->menuItem("RefreshWindow")->trigger();
        const std::int64_t right = window->picture()->widthTwips();
        for (int y : {1000, 2000}) {
            const std::vector<std::int64_t> xs = staffSegmentsAt(canvas, y);
            ASSERT_FALSE(xs.empty()) << "staff " << y;
            EXPECT_EQ(xs.front(), 0);
            for (std::size_t i = 1; i < xs.size(); ++i)
                EXPECT_LT(xs[i], xs[i - 1] + kSegment) << "a gap before segment " << i;
            // The last segment may run past the edge but not stop short of it. The edge is in
            // twips, so it moves with the zoom as well as with the width.
            EXPECT_GE(xs.back() + kSegment, right) << "staff " << y;
        }
    }
}

TEST_F(WindowSizeTest, AddLyricsJumpTurnsThePageByTheSlotsShownLessTwo)
{
    openEveryNoteSong();
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(std::to_string(c.width) + " pixels at " + std::to_string(c.zoom));
        resizeScoreTo(c.width);
        zoomTo(c.zoom);
        // The case before left the page turned, and the sums below count from slot 0.
        window->scrollBar()->setValue(0);
        const int shown = c.columns * window->picture()->rows();
        song.Current() = shown - 1; // the page's last slot
        window->lyricBox()->setText("la");
        window->addLyricButton()->click();
        EXPECT_EQ(song.Current(), shown);
        // With 14 slots shown, the lyric on slot 13 moves the current slot to 14, and the page
        // then starts at 12, with 14 as its third slot.
        EXPECT_EQ(window->scrollBar()->value(), shown - 2);
    }
}

TEST_F(WindowSizeTest, PlaybackTurnsThePageByTheSlotsShownLessTwo)
{
    openEveryNoteSong();
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(std::to_string(c.width) + " pixels at " + std::to_string(c.zoom));
        resizeScoreTo(c.width);
        zoomTo(c.zoom);
        window->scrollBar()->setValue(0);
        player.pressPlay();
        player.tick();
        // With 14 slots shown the turn is 12: the page stays at 0 while slot 11 plays, goes to 12
        // on slot 12 and to 24 on slot 24. Two turns must fit in kLength, which at 59 columns
        // allows up to 8 rows: 2 * (472 - 2) = 940.
        const int turn = c.columns * window->picture()->rows() - 2;
        player.advanceTo(turn - 1);
        EXPECT_EQ(window->scrollBar()->value(), 0);
        player.step();
        EXPECT_EQ(window->scrollBar()->value(), turn);
        player.advanceTo(2 * turn);
        EXPECT_EQ(window->scrollBar()->value(), 2 * turn);
        player.pressStop();
    }
}

TEST_F(WindowSizeTest, ZoomStepsFromHalfToThreeTimesAndBack)
{
    // These lists are the menu's steps in order, one trigger each; a step added to or taken from
    // the zoom menu has to be changed here too.
    const double in[] = {1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
    for (double zoom : in) {
        window->menuItem("ZoomIn")->trigger();
        EXPECT_DOUBLE_EQ(window->zoom(), zoom);
    }
    EXPECT_FALSE(window->menuItem("ZoomIn")->isEnabled()) << "300 % is the most";
    QCoreApplication::processEvents();
    // The whole page (843 pixels at 300 %) is more than the test screen holds.
    EXPECT_GT(window->picture()->height(), 281) << "the window grew towards the whole page";
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    window->menuItem("ActualSize")->trigger();
    EXPECT_DOUBLE_EQ(window->zoom(), 1.0);
    EXPECT_TRUE(window->menuItem("ZoomIn")->isEnabled());
    const double out[] = {0.9, 0.75, 0.67, 0.5};
    for (double zoom : out) {
        window->menuItem("ZoomOut")->trigger();
        EXPECT_DOUBLE_EQ(window->zoom(), zoom);
    }
    EXPECT_FALSE(window->menuItem("ZoomOut")->isEnabled()) << "50 % is the least";
}

TEST_F(WindowSizeTest, ZoomAndPanelsKeepTheWindowOnTheScreen)
{
    const QRect screen = window->screen()->availableGeometry();
    // Stops when the item is disabled at the largest zoom; the limit of 20 only keeps a menu item
    // that stays enabled from looping for ever.
    for (int i = 0; i < 20 && window->menuItem("ZoomIn")->isEnabled(); ++i) {
        window->menuItem("ZoomIn")->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << "at " << window->zoom();
    }
    // The panels are opened at the largest zoom and left open, so each one has to fit beside those
    // before it.
    for (const char* panel : {"KaraokePreview", "Problems", "LyricsText"}) {
        window->menuItem(panel)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << panel << " shown";
    }
}

struct ZoomWalk {
    const char* name;
    std::vector<const char*> steps; // menu items, then Actual Size
};

// The size to give back is the one before the first zoom step, not before the latest, which is why
// one walk goes out before it goes in. Every walk must end at the size it began with, so the next
// starts from the same window.
TEST_F(WindowSizeTest, ActualSizeGivesBackTheSizeTheWindowHadBeforeZooming)
{
    const ZoomWalk walks[] = {
        {"in to the most", {"ZoomIn", "ZoomIn", "ZoomIn", "ZoomIn", "ZoomIn", "ZoomIn", "ZoomIn"}},
        {"in once", {"ZoomIn"}},
        {"out, then in", {"ZoomOut", "ZoomOut", "ZoomIn", "ZoomIn", "ZoomIn", "ZoomIn"}},
    };
    for (const ZoomWalk& walk : walks) {
        SCOPED_TRACE(walk.name);
        const QSize before = window->size();
        for (const char* step : walk.steps) {
            window->menuItem(step)->trigger();
            // Lets each step's resize take place before the next, as it would between a user's
            // clicks.
            QCoreApplication::processEvents();
        }
        window->menuItem("ActualSize")->trigger();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(window->zoom(), 1.0);
        EXPECT_EQ(window->size(), before);
    }
}

TEST_F(WindowSizeTest, ActualSizeKeepsASizeTheUserGaveTheWindowAfterZooming)
{
    window->menuItem("ZoomIn")->trigger();
    window->menuItem("ZoomIn")->trigger();
    QCoreApplication::processEvents();
    // Stands for the user dragging the window's edge while zoomed: from then on this size counts,
    // and the one from before zooming is no longer given back.
    resizeScoreTo(600);
    const QSize sized = window->size();
    window->menuItem("ActualSize")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), sized);
}

TEST_F(WindowSizeTest, SizePlaceAndZoomAreRememberedForTheNextRun)
{
    resizeScoreTo(800);
    zoomTo(1.5);
    const QSize size = window->size();
    window->close();
    window.reset();

    // Built without makeWindow, so that the zoom can be seen before remember() reads the settings
    // and after.
    window = std::make_unique<MainWindow>(song, player, &canvas);
    EXPECT_DOUBLE_EQ(window->zoom(), 1.0) << "the form's own until it remembers";
    window->remember();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), size);
    EXPECT_DOUBLE_EQ(window->zoom(), 1.5);
    // At 150 % a pixel is 10 twips, so the 800 pixels set above are 8000 twips: the zoom left the
    // view's width alone.
    EXPECT_EQ(window->page().PageSlots(), score::ColumnsThatFit(800 * 10));
}

TEST_F(WindowSizeTest, DocksAreRememberedWhereTheyWereAndShownAsTheyWere)
{
    window->menuItem("Problems")->trigger();
    window->menuItem("LyricsText")->trigger();
    auto* problems = window->findChild<QDockWidget*>(QStringLiteral("ProblemsPanel"));
    ASSERT_NE(problems, nullptr);
    // Moved to the left so that a remembered place can be told from the one a dock starts in. The
    // preview is never opened and has to come back hidden.
    window->addDockWidget(Qt::LeftDockWidgetArea, problems);
    window->close();
    window.reset();

    window = makeWindow();
    const struct {
        const char* name;
        bool shown;
        Qt::DockWidgetArea area;
    } docks[] = {
        {"ProblemsPanel", true, Qt::LeftDockWidgetArea},
        {"LyricsPanel", true, Qt::RightDockWidgetArea},
        {"PreviewPanel", false, Qt::BottomDockWidgetArea},
    };
    for (const auto& d : docks) {
        SCOPED_TRACE(d.name);
        // Looked up again by object name, because the dock found earlier went with the first
        // window.
        auto* dock = window->findChild<QDockWidget*>(QString::fromLatin1(d.name));
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock->isVisible(), d.shown);
        EXPECT_EQ(window->dockWidgetArea(dock), d.area);
    }
    EXPECT_TRUE(window->menuItem("Problems")->isChecked()) << "the item follows its dock";
    EXPECT_TRUE(window->menuItem("LyricsText")->isChecked());
    EXPECT_FALSE(window->menuItem("KaraokePreview")->isChecked());
}

TEST_F(WindowSizeTest, AWindowNotToldToRememberNeitherReadsNorWritesTheSettings)
{
    resizeScoreTo(800);
    zoomTo(2.0);
    window->close();
    window.reset();
    const QStringList written = QSettings().allKeys();
    // Shows that a window told to remember does write on closing; without this, the empty settings
    // expected below would prove nothing.
    ASSERT_FALSE(written.isEmpty());

    QSettings().clear();
    window = std::make_unique<MainWindow>(song, player, &canvas);
    window->menuItem("ZoomIn")->trigger();
    window->show();
    window->close();
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    // A zoom that a remembering window would take up; this one has to start at 100 % all the same.
    QSettings().setValue(QStringLiteral("window/zoom"), 2.0);
    EXPECT_DOUBLE_EQ(std::make_unique<MainWindow>(song, player, &canvas)->zoom(), 1.0);
}

TEST_F(WindowSizeTest, AWindowCanBeMaximisedAndItsScoreViewTakesTheRoom)
{
    window->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_GT(window->picture()->width(), 505);
    // The page's slots must come from the view as it is after the layout, and the scroll bar must
    // be as wide as the view.
    EXPECT_EQ(window->page().PageSlots(), window->picture()->columns());
    EXPECT_EQ(window->scrollBar()->width(), window->picture()->width());
    // (5265 - 4680) / 15: the lyric row stays as far from the bottom as on the form.
    EXPECT_EQ(window->lyricBox()->y(), window->centralWidget()->height() - 39);
}

} // namespace
} // namespace tw::test
