// The status bar: the notice on the left and the position on the right, side by side at
// any width, each cut short with its whole text in the tooltip when it does not fit; and a
// notice that lasts only until the next command or the next unsaved edit.
#include "ScriptedWindowTest.h"

#include "support/MidiBuilder.h"
#include "support/TestPaths.h"
#include "ui/ElidedLabel.h"
#include "ui/ScoreView.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <functional>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

class StatusBarTest : public ScriptedWindowTest {
protected:
    StatusBarTest()
    {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Two notes a quarter apart over 8 slots, loaded from a file so that it can be saved.
    void openSavableSong()
    {
        MidiBuilder file(1, 96);
        file.addTrack().tempo(0, 500000).endOfTrack();
        file.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).noteOn(0, 0, 62).noteOff(96, 0, 62).endOfTrack();
        window->fileCommands().openAtStart(QString::fromStdString(file.writeTo(dir / "song.mid").string()));
        ASSERT_TRUE(song.Lyrics().created());
    }
    void settle()
    {
        window->statusBar()->layout()->activate();
        QCoreApplication::processEvents();
    }

    TempDir dir;
};

TEST_F(StatusBarTest, TheNoticeAndThePositionNeverOverlapAtTheFirstSize)
{
    openSavableSong();
    ui::ElidedLabel* notice = window->noticeLabel();
    ui::ElidedLabel* position = window->positionLabel();
    ASSERT_FALSE(position->text().isEmpty());
    const struct {
        const char* name;
        QString text;
        bool cut;
    } notices[] = {
        {"short", QStringLiteral("Saved song.kar"), false},
        {"long", QStringLiteral("Melody: track 1, a track with a name long enough to fill the whole bar by "
                                "itself, guessed from its notes  Lyrics found  Text encoding: Windows-1252"),
            true},
    };
    for (const auto& n : notices) {
        SCOPED_TRACE(n.name);
        window->showNotice(n.text);
        settle();
        EXPECT_EQ(notice->text(), n.text);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(position->isVisible());
        EXPECT_FALSE(notice->geometry().intersects(position->geometry()));
        EXPECT_LT(notice->geometry().right(), position->geometry().left()) << "the notice on the left";
        EXPECT_FALSE(position->elided()) << "the position keeps its whole text";
        EXPECT_TRUE(position->toolTip().isEmpty());
        EXPECT_EQ(notice->elided(), n.cut);
        EXPECT_EQ(notice->toolTip(), n.cut ? n.text : QString());
        EXPECT_LE(window->statusBar()->width(), window->width()) << "the window does not grow for it";
    }

    // Narrower than the form allows is not possible, but a shrunken bar still keeps them apart.
    window->statusBar()->resize(120, window->statusBar()->height());
    settle();
    EXPECT_FALSE(notice->geometry().intersects(position->geometry()));
    EXPECT_TRUE(position->elided());
    EXPECT_EQ(position->toolTip(), position->text());
}

TEST_F(StatusBarTest, ANoticeLastsUntilTheNextCommandOrAnUnsavedEdit)
{
    const struct {
        const char* then;
        std::function<void()> act;
        bool cleared;
    } cases[] = {
        {"a lyric added", [&] {
             window->lyricBox()->setText(QStringLiteral("la"));
             window->addLyricButton()->click();
         }, true},
        {"a menu command", [&] { trigger("ZoomIn"); }, true},
        {"nothing", [] {}, false},
        {"a move along the score", [&] { QTest::keyClick(window->picture(), Qt::Key_Right); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        openSavableSong();
        dialog.choose(QString::fromStdString((dir / "song.kar").string()));
        trigger("SaveKAR");
        ASSERT_EQ(status(), QStringLiteral("Saved song.kar"));
        c.act();
        EXPECT_EQ(status().isEmpty(), c.cleared) << status().toStdString();
        EXPECT_EQ(window->noticeLabel()->text(), status());
    }
}

TEST_F(StatusBarTest, ACommandsOwnNoticeStays)
{
    openSavableSong();
    window->showNotice(QStringLiteral("An older notice"));
    dialog.choose(QString::fromStdString((dir / "song.kar").string()));
    trigger("SaveKAR");
    EXPECT_EQ(status(), QStringLiteral("Saved song.kar"));
    trigger("Save");
    EXPECT_EQ(status(), QStringLiteral("Saved song.kar"));
}

} // namespace
} // namespace tw::test
