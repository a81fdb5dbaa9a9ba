// The score view widget: its name and size in twips, the backing image it shows, and the
// mouse presses it reports in twips.
#include "support/ScoreFixtures.h"
#include "ui/ScoreView.h"

#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace tw {
namespace {

// Every test builds its own ScoreView and works it from outside: a ScoreDrawer paints through
// canvas(), grab() gives what the widget shows, and signal spies catch what mouse and wheel events
// turn into. Positions rest on 15 twips to a pixel at zoom 1, so 7575 by 4215 twips are 505 by 281
// pixels. Rows looked up in a grab are scaled by the device pixel ratio, since the grabbed image
// counts device pixels.
TEST(ScoreView, IsPicture1Of7575By4215TwipsAtTheLeast)
{
    ScoreView view;
    EXPECT_EQ(view.objectName(), "Picture1");
    EXPECT_EQ(view.minimumSize(), view.size());
    EXPECT_EQ(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(view.columns(), 14);
    EXPECT_EQ(view.width() * kTwipsPerPixel, 7575);
    EXPECT_EQ(view.height() * kTwipsPerPixel, 4215);
    EXPECT_NE(view.focusPolicy() & Qt::TabFocus, 0);
    EXPECT_TRUE(view.fontProblem().isEmpty()) << view.fontProblem().toStdString();
}

TEST(ScoreView, StartsWhiteAtTheScreensPixelRatio)
{
    ScoreView view;
    const QImage& image = view.image();
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), view.devicePixelRatioF());
    // At a ratio of 2 the view of 505 by 281 pixels needs an image of 1010 by 562.
    EXPECT_EQ(image.size(), view.size() * view.devicePixelRatioF());
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32) == white.convertToFormat(QImage::Format_RGB32));
}

TEST(ScoreView, ShowsWhatItsCanvasDrew)
{
    ScoreView view;
    Song song;
    test::FixedPage page;
    page.songOpen = false;
    ScoreDrawer(song, view.canvas(), page).RedrawPage();

    // The treble staff's bottom line at 1100 twips, drawn across the whole view.
    const QImage shown = view.grab().toImage();
    // At a ratio of 1, 1100 / 15 is 73.3, which the cast cuts to row 73.
    const int row = static_cast<int>(1100 / kTwipsPerPixel * shown.devicePixelRatio());
    for (int x : {0, shown.width() / 2, shown.width() - 1})
        EXPECT_EQ(shown.pixel(x, row) & 0xFFFFFF, 0u) << "column " << x;
    EXPECT_EQ(shown.pixel(shown.width() / 2, row + 5) & 0xFFFFFF, 0xFFFFFFu); // between the staves

    // The pixel that was black must turn white, so the view follows its canvas and keeps no
    // earlier picture.
    view.canvas().clear();
    EXPECT_EQ(view.grab().toImage().pixel(shown.width() / 2, row) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ScoreView, ZoomScalesTheTwipsOnTheScreen)
{
    // Rows grow with the zoom and pressed twips shrink by it: at 2.0 the line lies at 1100 / 15 *
    // 2 = 146.7, cut to 146, and the press is at 100 * 15 / 2 = 750. Columns do not scale evenly:
    // 14 become 6, not 7.
    const struct {
        double zoom;
        int staffRow; // the treble staff's bottom line, 1100 twips down
        double pressedX; // a press 100 pixels in
        int columns;
    } cases[] = {
        {1.0, 73, 1500, 14}, {2.0, 146, 750, 6}, {0.5, 36, 3000, 29}, {3.0, 220, 500, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        ScoreView view;
        // Connected before setZoom, or the signal would be missed. A new view is at 1.0 already,
        // so that case expects none.
        QSignalSpy reset(&view, &ScoreView::surfaceReset);
        view.setZoom(c.zoom);
        EXPECT_EQ(reset.count(), c.zoom == 1.0 ? 0 : 1) << "a new zoom is a blank image to draw again";
        EXPECT_EQ(view.columns(), c.columns);
        Song song;
        test::FixedPage page;
        page.songOpen = false;
        ScoreDrawer(song, view.canvas(), page).RedrawPage();
        const QImage shown = view.grab().toImage();
        const int row = static_cast<int>(c.staffRow * shown.devicePixelRatio());
        EXPECT_EQ(shown.pixel(shown.width() / 2, row) & 0xFFFFFF, 0u);
        QSignalSpy pressed(&view, &ScoreView::mousePressed);
        QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
        ASSERT_EQ(pressed.count(), 1);
        EXPECT_DOUBLE_EQ(pressed[0][1].toDouble(), c.pressedX);
    }
}

TEST(ScoreView, ReportsWheelNotchesTowardsLaterSlots)
{
    ScoreView view;
    QSignalSpy turned(&view, &ScoreView::wheelTurned);
    const auto wheel = [&](QPoint angle) {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    };
    // A notch is 120 angle units and the sign is turned round: -120 gives 1, and 240 gives -2 in a
    // single signal.
    wheel({0, -120}); // down
    wheel({0, 240});  // up two
    wheel({-120, 0}); // right
    wheel({0, -60});  // half a notch of a fine wheel: nothing yet
    wheel({0, -60});
    // Five events make four signals, as the two halves of -60 add up to the last one.
    ASSERT_EQ(turned.count(), 4);
    EXPECT_EQ(turned[0][0].toInt(), 1);
    EXPECT_EQ(turned[1][0].toInt(), -2);
    EXPECT_EQ(turned[2][0].toInt(), 1);
    EXPECT_EQ(turned[3][0].toInt(), 1);
}

TEST(ScoreView, ReportsMousePressesInTwips)
{
    ScoreView view;
    QSignalSpy spy(&view, &ScoreView::mousePressed);
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(40, 10));
    // The view's last pixel: 504 * 15 = 7560 and 280 * 15 = 4200.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(504, 280));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_DOUBLE_EQ(spy[0][1].toDouble(), 600.0);
    EXPECT_DOUBLE_EQ(spy[0][2].toDouble(), 150.0);
    EXPECT_EQ(spy[1][0].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(spy[1][1].toDouble(), 7560.0);
    EXPECT_DOUBLE_EQ(spy[1][2].toDouble(), 4200.0);
}

} // namespace
} // namespace tw
