// The karaoke preview in the window: the current slot's screen without marks, the player
// followed syllable by syllable and screen by screen, the colours painted, a click making a
// syllable's slot current, and the screens kept up with edits, undo, loads and encodings.
#include "ScriptedWindowTest.h"

#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/FileCommands.h"
#include "ui/KaraokePreview.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <map>

namespace tw::test {
namespace {

// Two screens: "Twin kle twin kle / lit tle star" on slots 0..12 and "How I won der" on 20..26.
const std::map<Slot, std::string> kTwinkle{{0, "\\Twin"}, {2, "kle,"}, {4, " twin"}, {6, "kle"}, {8, "/lit"},
    {10, "tle"}, {12, " star"}, {20, "\\How"}, {22, " I"}, {24, " won"}, {26, "der"}};

class KaraokePreviewTest : public ScriptedWindowTest {
protected:
    KaraokePreviewTest()
    {
        std::vector<PlacedNote> notes;
        for (Slot s = 0; s <= 40; ++s)
            notes.push_back({s, 60, 0.25});
        openSong(song, player, {notes}, 40);
        for (const auto& [slot, text] : kTwinkle)
            song.Lyrics().set(slot, text);
        window->page().setUpScrollBar(40);
        window->show();
        window->menuItem("KaraokePreview")->trigger();
        preview().resize(600, 240);
    }

    ui::KaraokePreview& preview() { return window->karaokePreview(); }

    // The shown syllables as text: "|" between them, "/" between lines, "+" before a sung one.
    std::string shown()
    {
        std::string out;
        double top = -1;
        for (const ui::ShownSyllable& syllable : preview().shownSyllables()) {
            if (top >= 0)
                out += syllable.box.top() > top ? "/" : "|";
            top = syllable.box.top();
            out += (syllable.sung ? "+" : "") + syllable.text.toStdString();
        }
        return out;
    }

    // As a right-click on the slot's column does, with its page turned to first.
    void makeCurrent(Slot s)
    {
        window->scrollBar()->setValue(static_cast<int>(s));
        window->pictureMousePressed(Qt::RightButton, 600 + 250);
        ASSERT_EQ(song.Current(), s);
    }

};

TEST_F(KaraokePreviewTest, TheMenuItemShowsTheDockWithF8)
{
    EXPECT_TRUE(preview().isVisible());
    EXPECT_EQ(preview().objectName(), "PreviewPanel");
    QAction* item = window->menuItem("KaraokePreview");
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F8));
    item->trigger();
    EXPECT_FALSE(preview().isVisible());
}

// The window starts at the size of the score alone; a dock shown below it gets room for a
// four-line screen, the window growing where the screen has room rather than the score shrinking.
TEST_F(KaraokePreviewTest, ShownBelowTheScoreTheWindowMakesRoomForIt)
{
    Song other;
    FakePlayer otherPlayer;
    RecordingCanvas otherCanvas;
    openSong(other, otherPlayer, {{{0, 60, 0.25}}}, 40);
    ui::MainWindow fresh(other, otherPlayer, &otherCanvas);
    fresh.show();
    QApplication::processEvents();
    const int before = fresh.height();
    fresh.menuItem("KaraokePreview")->trigger();
    QApplication::processEvents();
    EXPECT_GE(fresh.karaokePreview().height(), 180);
    EXPECT_GT(fresh.height(), before);
}

TEST_F(KaraokePreviewTest, StoppedItShowsTheCurrentScreenSungUpToTheCurrentSlot)
{
    EXPECT_EQ(shown(), "Twin|kle,| twin|kle/lit|tle| star");
    makeCurrent(6);
    EXPECT_EQ(shown(), "+Twin|+kle,|+ twin|kle/lit|tle| star");
    // Between the screens, the next lyric's screen.
    makeCurrent(15);
    EXPECT_EQ(shown(), "How| I| won|der");
}

TEST_F(KaraokePreviewTest, PlayingItColoursTheSungSyllablesAndTurnsHalfwayToTheNextScreen)
{
    player.pressPlay();
    player.advanceTo(4);
    EXPECT_EQ(shown(), "+Twin|+kle,|+ twin|kle/lit|tle| star");
    player.advanceTo(15);
    EXPECT_EQ(shown(), "+Twin|+kle,|+ twin|+kle/+lit|+tle|+ star");
    // Halfway from slot 12 to slot 20.
    player.advanceTo(16);
    EXPECT_EQ(shown(), "How| I| won|der");
    player.advanceTo(22);
    EXPECT_EQ(shown(), "+How|+ I| won|der");
    // Stopped, the current slot's screen again.
    player.pressStop();
    EXPECT_EQ(shown(), "Twin|kle,| twin|kle/lit|tle| star");
}

// The painting uses the colours the layout gives: sung syllables in one colour, the rest in
// another, and each fills most of the pane's width or height.
TEST_F(KaraokePreviewTest, ThePaintedSyllablesCarryTheirColours)
{
    makeCurrent(4);
    const QImage image = preview().pane()->grab().toImage();
    const auto count = [&image](const QRectF& box, QColor colour) {
        int n = 0;
        const QRect inside = box.toAlignedRect().intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    const QColor sungColour(255, 176, 32), unsungColour(255, 255, 255);
    const auto syllables = preview().shownSyllables();
    ASSERT_EQ(syllables.size(), 7u);
    for (const ui::ShownSyllable& syllable : syllables) {
        const QColor own = syllable.sung ? sungColour : unsungColour;
        const QColor other = syllable.sung ? unsungColour : sungColour;
        EXPECT_GT(count(syllable.box, own), 20) << syllable.text.toStdString();
        EXPECT_EQ(count(syllable.box, other), 0) << syllable.text.toStdString();
    }
    double widest = 0, bottom = 0, top = 1e9;
    for (const ui::ShownSyllable& syllable : syllables) {
        widest = std::max(widest, syllable.box.right());
        bottom = std::max(bottom, syllable.box.bottom());
        top = std::min(top, syllable.box.top());
    }
    const QSize pane = preview().pane()->size();
    EXPECT_TRUE(bottom - top > 0.7 * pane.height() || widest - syllables.front().box.left() > 0.7 * pane.width());
}

TEST_F(KaraokePreviewTest, ClickingASyllableMakesItsSlotCurrent)
{
    makeCurrent(22);
    for (const ui::ShownSyllable& syllable : preview().shownSyllables())
        if (syllable.text == " won")
            QTest::mouseClick(preview().pane(), Qt::LeftButton, {}, syllable.box.center().toPoint());
    EXPECT_EQ(song.Current(), 24);
    EXPECT_EQ(window->lyricBox()->text(), " won");
    const int first = window->scrollBar()->value();
    EXPECT_LE(first, 24);
    EXPECT_GE(first + 12, 24);
    // Between the syllables nothing is hit.
    QTest::mouseClick(preview().pane(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(song.Current(), 24);
}

TEST_F(KaraokePreviewTest, ItKeepsUpWithEditsUndoEncodingsAndLoads)
{
    makeCurrent(14);
    window->lyricBox()->setText("/shine");
    window->addLyricButton()->click();
    makeCurrent(0);
    EXPECT_EQ(shown(), "Twin|kle,| twin|kle/lit|tle| star/shine");
    window->menuItem("Undo")->trigger();
    makeCurrent(0);
    EXPECT_EQ(shown(), "Twin|kle,| twin|kle/lit|tle| star");

    makeCurrent(26);
    window->lyricBox()->setText(QString::fromUtf8("d\u00E9r"));
    window->addLyricButton()->click();
    makeCurrent(20);
    EXPECT_EQ(shown(), "How| I| won|d\u00E9r");
    window->menuItem("Encoding_UTF-8")->trigger();
    EXPECT_EQ(shown(), "How| I| won|d\uFFFDr");

    window->fileCommands().openAtStart(QString::fromStdString(exampleSong().string()));
    ASSERT_TRUE(song.Lyrics().nonEmpty().empty());
    EXPECT_EQ(preview().shownScreen(), std::nullopt);
    EXPECT_EQ(shown(), "");
}

} // namespace
} // namespace tw::test
