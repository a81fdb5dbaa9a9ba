// Opening songs without choosing a load command: Open takes a MIDI or karaoke file and
// loads it by its name, Open Recent lists the last eight, a song file dropped on the window
// opens; each asks about unsaved work first.
#include "UiTestSupport.h"

#include "support/MidiBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/EditHistory.h"
#include "ui/FileCommands.h"
#include "ui/MainWindow.h"
#include "ui/RecentFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using ui::MainWindow;

// One music track, a note at slot 0, 8 slots long.
MidiBuilder midiSong()
{
    // The first track carries only the tempo, so the note's track is the second one in the file.
    // The note lasts 192 ticks for 8 slots, which makes a slot 24 ticks.
    MidiBuilder file(1, 96);
    file.addTrack().tempo(0, 500000).endOfTrack();
    file.addTrack().noteOn(0, 0, 60).noteOff(192, 0, 60).endOfTrack();
    return file;
}

// The same with an information track and a words track holding "Hel" at slot 2.
MidiBuilder karaokeSong()
{
    MidiBuilder file(1, 96);
    file.addTrack().trackName(0, "Song").tempo(0, 500000).endOfTrack();
    // Texts that begin with "@" are header lines of the karaoke format and not syllables. That
    // leaves "Hel" as the only word; at tick 48 it falls on slot 48 / 24 = 2.
    file.addTrack().text(0, "@KMIDI KARAOKE FILE").text(0, "@IFrom a test").endOfTrack();
    file.addTrack().trackName(0, "Words").text(0, "@TTitle").text(48, "Hel").endOfTrack();
    file.addTrack().noteOn(0, 0, 60).noteOff(192, 0, 60).endOfTrack();
    return file;
}

// Goes through path.string(), the same form the tests compare song.SourcePath with, so a path
// reads the same on both sides.
QString qpath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// These tests use real files in a temporary folder, while file choices and message boxes are
// scripted. The song is shared with the window by reference, so tests read the result of a load
// straight from it.
class OpenFilesTest : public ::testing::Test {
protected:
    OpenFilesTest() { QApplication::setQuitOnLastWindowClosed(false); }

    // Tests can call this again to stand for a second run of the program over the same song and
    // player. One messages object serves both as message box and as the question about unsaved
    // work.
    std::unique_ptr<MainWindow> makeWindow()
    {
        auto made = std::make_unique<MainWindow>(song, player, &canvas);
        made->remember();
        made->fileCommands().setFileDialog(dialog);
        made->fileCommands().setMessages(messages);
        made->fileCommands().setQuestion(messages);
        return made;
    }
    fs::path writeMidi(const std::string& name) const { return midiSong().writeTo(dir / name); }
    // Leaves unsaved work: a lyric typed and added.
    void addALyric()
    {
        // Typing alone is not enough: the click puts the word into the song, at slot 0 for a song
        // just opened. The assertion makes sure there really is unsaved work to ask about.
        window->lyricBox()->setText("la");
        window->addLyricButton()->click();
        ASSERT_TRUE(window->history().modified());
    }
    QStringList recentCaptions() const
    {
        QStringList captions;
        for (QAction* item : window->menuItem("OpenRecent")->menu()->actions())
            captions << item->text();
        return captions;
    }
    // Plays both halves of a drag. The drop is sent even when the window refused the drag on
    // entering, so the drop handler has to turn down unsuitable files by itself.
    void drop(const QList<QUrl>& urls, bool* accepted = nullptr)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (accepted)
            *accepted = enter.isAccepted();
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        QCoreApplication::processEvents(); // the file opens once the drop is over
    }

    // The window comes last because makeWindow() uses the members above it, and members are set up
    // in the order they are declared. They also have to outlive it.
    TempDir dir;
    Song song;
    FakePlayer player;
    RecordingCanvas canvas;
    ScriptedFileDialog dialog;
    RecordingMessageBoxes messages;
    std::unique_ptr<MainWindow> window = makeWindow();
};

TEST_F(OpenFilesTest, OpenLoadsAMidiOrKaraokeFileByItsName)
{
    const struct {
        std::string name;
        bool kar;
    } cases[] = {{"song.mid", false}, {"song.midi", false}, {"SONG.KAR", true}, {"song.kar", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.kar ? karaokeSong().writeTo(dir / c.name) : writeMidi(c.name);
        dialog.choose(qpath(path));
        window->menuItem("Open")->trigger();
        ASSERT_EQ(dialog.requests().back().kind, ui::FileKind::Either);
        EXPECT_FALSE(dialog.requests().back().save);
        EXPECT_EQ(song.SourcePath, path.string());
        EXPECT_EQ(song.SourceIsKar, c.kar);
        // The words show which loader ran: the karaoke file has "Hel" at slot 2, while a MIDI file
        // here has no words and gives an empty string.
        EXPECT_EQ(song.Lyrics()(2), c.kar ? "Hel" : "");
    }
}

TEST_F(OpenFilesTest, EachWayOfOpeningAsksAboutUnsavedWorkFirst)
{
    const fs::path first = writeMidi("first.mid");
    const fs::path second = writeMidi("second.mid");
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"Open", [&] { window->menuItem("Open")->trigger(); }},
        {"Open Recent", [&] { window->menuItem("OpenRecent")->menu()->actions().value(0)->trigger(); }},
        {"a drop", [&] { drop({QUrl::fromLocalFile(qpath(second))}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Opening the first file again gives each round the same start and puts that file at the
        // top of the recent list, where the second way expects it.
        ASSERT_TRUE(window->fileCommands().openFile(qpath(first)));
        addALyric();
        messages.answer(ui::SaveAnswer::Cancel);
        // The number of dialogs asked for so far is kept, so that a cancelled question can be
        // shown to have opened no new one.
        const std::size_t asked = dialog.requests().size();
        way.open();
        EXPECT_EQ(messages.questions().back(), "first.mid");
        EXPECT_EQ(dialog.requests().size(), asked) << "cancelled before any dialog";
        EXPECT_EQ(song.SourcePath, first.string()) << "the open song stays";
        EXPECT_EQ(song.Lyrics()(0), "la");

        messages.answer(ui::SaveAnswer::Discard);
        // Only Open asks for a file, so only then is a choice set. The comparison goes through
        // std::string because comparing two char pointers would compare addresses, not text.
        if (std::string(way.way) == "Open")
            dialog.choose(qpath(second));
        way.open();
        // Open Recent takes the top entry, which is the first file itself. Its path therefore
        // can't show that it was loaded again; the cleared modified flag does.
        EXPECT_EQ(song.SourcePath, way.way == std::string("Open Recent") ? first.string() : second.string());
        EXPECT_FALSE(window->history().modified());
    }
}

// Ten files are opened so that two must fall off the end of the list.
TEST_F(OpenFilesTest, OpenRecentListsTheLastEightNewestFirstAndRemembersThem)
{
    EXPECT_FALSE(window->menuItem("OpenRecent")->isEnabled()) << "nothing opened yet";
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(window->fileCommands().openFile(qpath(writeMidi("song" + std::to_string(i) + ".mid"))));
    const auto caption = [&](int number, int file) {
        return QStringLiteral("&%1 %2").arg(number).arg(
            QDir::toNativeSeparators(qpath(dir / ("song" + std::to_string(file) + ".mid"))));
    };
    QStringList expected;
    for (int i = 0; i < 8; ++i)
        expected << caption(i + 1, 10 - i);
    EXPECT_EQ(recentCaptions(), expected);
    EXPECT_TRUE(window->menuItem("OpenRecent")->isEnabled());

    // Opened again, by the menu: to the top, listed once.
    window->menuItem("OpenRecent")->menu()->actions().value(3)->trigger();
    EXPECT_EQ(song.SourcePath, (dir / "song7.mid").string());
    EXPECT_EQ(recentCaptions().value(0), caption(1, 7));
    EXPECT_EQ(recentCaptions().value(1), caption(2, 10));
    EXPECT_EQ(recentCaptions().size(), 8);

    window->close();
    // The new window is built before the assignment destroys the old one. The list must therefore
    // have been stored by the time close() returns, and not in the old window's destructor.
    window = makeWindow();
    EXPECT_EQ(recentCaptions().value(0), caption(1, 7)) << "remembered for the next run";
}

// Save as well as Save As: Save asks for a name the first time, as Save As does.
TEST_F(OpenFilesTest, AFileWrittenBySaveAsOrSaveGoesToTheTopOfTheList)
{
    for (const char* command : {"SaveKAR", "Save"}) {
        SCOPED_TRACE(command);
        // Each command gets files of its own name, so the second round can't pass on entries left
        // by the first.
        const fs::path mid = writeMidi(std::string(command) + ".mid");
        ASSERT_TRUE(window->fileCommands().openFile(qpath(mid)));
        const fs::path kar = dir / (std::string(command) + ".kar");
        dialog.choose(qpath(kar));
        window->menuItem(command)->trigger();
        ASSERT_TRUE(fs::exists(kar));
        // The saved file goes above the file it was made from, and that one stays in the list.
        // paths() uses plain paths, while the captions below use the platform's separators.
        EXPECT_EQ(window->recentFiles().paths().mid(0, 2), (QStringList{qpath(kar), qpath(mid)}));
        EXPECT_EQ(recentCaptions().value(0), QStringLiteral("&1 ") + QDir::toNativeSeparators(qpath(kar)));
    }
}

TEST_F(OpenFilesTest, AFileThatFailsToLoadLeavesTheList)
{
    const fs::path good = writeMidi("good.mid");
    const fs::path gone = writeMidi("gone.mid");
    ASSERT_TRUE(window->fileCommands().openFile(qpath(gone)));
    ASSERT_TRUE(window->fileCommands().openFile(qpath(good)));
    ASSERT_EQ(window->recentFiles().paths().size(), 2);
    fs::remove(gone);
    // The file opened last is at the top, so entry 1 is the older one, which has just been deleted
    // from the disk.
    window->menuItem("OpenRecent")->menu()->actions().value(1)->trigger();
    EXPECT_EQ(song.SourcePath, good.string()) << "the open song stays";
    EXPECT_EQ(window->recentFiles().paths(), QStringList{qpath(good)});

    const fs::path broken = dir / "broken.mid";
    // A track of just these two raw bytes can't be loaded. The file does exist, so this tries a
    // failed read and not a missing file, and openFile() reports it by returning false.
    MidiBuilder(1, 96).addTrack(MidiTrack().raw({0x00, 0x90})).writeTo(broken);
    EXPECT_FALSE(window->fileCommands().openFile(qpath(broken)));
    EXPECT_EQ(window->recentFiles().paths(), QStringList{qpath(good)}) << "never listed";
}

TEST_F(OpenFilesTest, ASongFileDroppedOnTheWindowOpens)
{
    const struct {
        std::string name;
        bool opens;
    } cases[] = {
        {"dropped.mid", true}, {"dropped.MIDI", true}, {"dropped.Kar", true}, {"dropped.txt", false},
        {"dropped", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every file here holds a proper song, even the .txt and the one without an extension. The
        // window must go by the name, whatever its case, and not by the content.
        const fs::path path =
            c.name.ends_with("Kar") ? karaokeSong().writeTo(dir / c.name) : midiSong().writeTo(dir / c.name);
        // The path is cleared before each drop, so a refused file leaves it empty instead of
        // showing the song from the round before.
        song.SourcePath.clear();
        bool accepted = false;
        drop({QUrl::fromLocalFile(qpath(path))}, &accepted);
        EXPECT_EQ(accepted, c.opens);
        EXPECT_EQ(song.SourcePath, c.opens ? path.string() : std::string());
    }
    // Starts as true, so that the false expected below can only come from the drag event.
    bool accepted = true;
    drop({QUrl(QStringLiteral("https://example.org/song.mid"))}, &accepted);
    EXPECT_FALSE(accepted) << "only files on this machine";
    const fs::path kar = karaokeSong().writeTo(dir / "second.kar");
    // The .txt file is named first and was never written. The window has to look past it to the
    // karaoke file and must not judge the drop by its first entry alone.
    drop({QUrl::fromLocalFile(qpath(dir / "notes.txt")), QUrl::fromLocalFile(qpath(kar))}, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(song.SourcePath, kar.string()) << "the song file among several";
    EXPECT_TRUE(song.SourceIsKar);
}

} // namespace
} // namespace tw::test
