// Safe editing through the window: undo and redo of every change, the modified mark in the
// title, the question before unsaved work would be lost, the shift commands, and the lyric
// box showing what Enter will store.
#include "ScriptedWindowTest.h"

#include "support/MidiBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/EditHistory.h"
#include "ui/FileCommands.h"
#include "ui/InfoTextsDialog.h"
#include "ui/LyricEntry.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using ui::SaveAnswer;

QString qpath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// One music track with a quarter note at every fourth slot from 0 to 36; the song ends at
// slot 40.
MidiBuilder steps()
{
    MidiBuilder file(1, 96);
    file.addTrack().tempo(0, 500000).endOfTrack();
    MidiTrack& track = file.addTrack();
    for (int i = 0; i < 10; ++i)
        track.noteOn(0, 0, 60 + i).noteOff(24, 0, 60 + i).event(72, {0xB0, 7, 100});
    track.endOfTrack();
    return file;
}

class EditHistoryTest : public ScriptedWindowTest {
protected:
    EditHistoryTest() { window->show(); }

    QString itemText(const char* item) const { return window->menuItem(item)->text(); }
    void loadMid(const fs::path& path)
    {
        dialog.choose(qpath(path));
        trigger("LoadMID");
    }
    void select(Slot s)
    {
        const Slot f = window->scrollBar()->value();
        window->pictureMousePressed(Qt::RightButton, 600 + 500 * static_cast<double>(s - f) + 250);
    }
    void enterLyric(Slot s, const QString& text)
    {
        select(s);
        window->lyricBox()->setText(text);
        QTest::keyClick(window->lyricBox(), Qt::Key_Return);
    }

    TempDir dir;
    const fs::path songFile = steps().writeTo(dir / "steps.mid");
};

// The shift starts at the selected syllable of the current slot: from the second of two in a
// slot, it goes to the next note's tick, and undo puts back the ticks it had.
TEST_F(EditHistoryTest, ShiftingFromTheSecondSyllableOfASlotMovesItToTheNextOnset)
{
    loadMid(songFile);
    song.Lyrics().setColumn(4, {{96, "\\Twin"}});
    song.Lyrics().setColumn(8, {{192, "kle"}, {195, " star"}});
    const LyricEvents before = song.Lyrics().events();
    song.Current() = 8;
    song.Sheet.CurrentPart = 1;
    trigger("ShiftLater");
    EXPECT_EQ(song.Lyrics().events(), (LyricEvents{{96, "\\Twin"}, {192, "kle"}, {288, " star"}}));
    trigger("Undo");
    EXPECT_EQ(song.Lyrics().events(), before);
}

// Each command is one step: undo takes it back, redo brings it back, and both make the
// changed slot current with its page in view.
TEST_F(EditHistoryTest, UndoAndRedoTakeBackEachCommandAndShowItsSlot)
{
    struct Case {
        const char* name;
        std::function<void()> act; // on the song with "a" at 4 and "b" at 8, current 0
        const char* step;
        std::map<Slot, std::string> done;
        Slot current; // after undo and after redo; -1: unchanged by them
    };
    const Case cases[] = {
        {"Add Lyric", [&] { enterLyric(32, "far"); }, "Add Lyric", {{4, "a"}, {8, "b"}, {32, "far"}}, 32},
        {"Add Lyric over a lyric", [&] { enterLyric(8, "B"); }, "Add Lyric", {{4, "a"}, {8, "B"}}, 8},
        {"Clear Lyric",
            [&] {
                select(4);
                window->clearLyricButton()->click();
            },
            "Clear Lyric", {{8, "b"}}, 4},
        {"Shift Lyrics Later",
            [&] {
                select(8);
                trigger("ShiftLater");
            },
            "Shift Lyrics Later", {{4, "a"}, {12, "b"}}, 8},
        {"Shift Lyrics Earlier",
            [&] {
                select(8);
                trigger("ShiftEarlier");
            },
            "Shift Lyrics Earlier", {{0, "b"}, {4, "a"}}, -1},
        {"File Info",
            [&] {
                whileModal(window->fileInfoDialog(), [&] { trigger("FileInfo"); }, [&] {
                    QTest::keyClicks(window->fileInfoDialog().textBox(1), "mine");
                    window->fileInfoDialog().accept();
                });
            },
            "File Info", {{4, "a"}, {8, "b"}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (window->history().modified())
            messages.answer(SaveAnswer::Discard);
        loadMid(songFile);
        enterLyric(4, "a");
        enterLyric(8, "b");
        const std::map<Slot, std::string> before = song.Lyrics().nonEmpty();
        const std::string infoBefore = song.FileInfo1;
        window->scrollBar()->setValue(0);
        song.Current() = 0;

        c.act();
        const std::map<Slot, std::string> done = song.Lyrics().nonEmpty();
        if (std::string(c.name) == "Shift Lyrics Earlier") {
            EXPECT_EQ(done, before) << "refused: the lyric before the current slot is in the way";
            EXPECT_EQ(status(), "The lyrics cannot move earlier: the first one would reach the lyric before it.");
            continue;
        }
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(itemText("Undo"), "&Undo " + QString(c.step));
        const std::string infoDone = song.FileInfo1;

        // Undo far from the changed slot: the page comes back to it.
        window->scrollBar()->setValue(24);
        song.Current() = 30;
        trigger("Undo");
        EXPECT_EQ(song.Lyrics().nonEmpty(), before);
        EXPECT_EQ(song.FileInfo1, infoBefore);
        EXPECT_EQ(itemText("Redo"), "&Redo " + QString(c.step));
        if (c.current >= 0) {
            EXPECT_EQ(song.Current(), c.current);
            const Slot f = window->scrollBar()->value();
            EXPECT_TRUE(f <= c.current && c.current <= f + 12) << "page " << f;
            EXPECT_EQ(window->lyricBox()->text().toStdString(), song.Lyrics()(c.current));
        }

        trigger("Redo");
        EXPECT_EQ(song.Lyrics().nonEmpty(), done);
        EXPECT_EQ(song.FileInfo1, infoDone);
        if (c.current >= 0) {
            EXPECT_EQ(song.Current(), c.current);
        }
        EXPECT_FALSE(window->menuItem("Redo")->isEnabled());
    }
    // A load or a new song leaves no history behind.
    messages.answer(SaveAnswer::Discard);
    loadMid(songFile);
    EXPECT_FALSE(window->menuItem("Undo")->isEnabled());
    EXPECT_EQ(itemText("Undo"), "&Undo");
}

// Modified after any step; not after a load, a save, or undo and redo back to what was saved.
TEST_F(EditHistoryTest, TheTitleNamesTheSongAndMarksUnsavedChanges)
{
    loadMid(songFile);
    EXPECT_EQ(window->windowTitle(), "steps.mid[*] - Tunewright Creator 1.1");
    EXPECT_FALSE(window->isWindowModified());

    enterLyric(4, "one");
    EXPECT_TRUE(window->isWindowModified());
    trigger("Undo");
    EXPECT_FALSE(window->isWindowModified()) << "back where it was loaded";
    trigger("Redo");
    EXPECT_TRUE(window->isWindowModified());

    // Save As with a name typed without an extension: a karaoke file.
    dialog.choose(qpath(dir / "mine"));
    trigger("SaveKAR");
    ASSERT_TRUE(fs::exists(dir / "mine.kar"));
    EXPECT_FALSE(fs::exists(dir / "mine"));
    EXPECT_EQ(song.TargetPath, (dir / "mine.kar").string());
    EXPECT_EQ(status(), "Saved mine.kar");
    EXPECT_EQ(window->windowTitle(), "mine.kar[*] - Tunewright Creator 1.1");
    EXPECT_FALSE(window->isWindowModified());

    trigger("Undo");
    EXPECT_TRUE(window->isWindowModified()) << "differs from what was saved";
    trigger("Redo");
    EXPECT_FALSE(window->isWindowModified());
    enterLyric(8, "two");
    trigger("Save");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(messages.questions().empty());
}

// Before a load or Exit throws unsaved work away the user is asked; Save goes on only once
// the song was written.
TEST_F(EditHistoryTest, UnsavedWorkIsAskedAboutBeforeALoadOrExit)
{
    struct Case {
        const char* name;
        bool exit;            // Exit, otherwise Load MID File
        SaveAnswer answer;
        bool hasTarget;       // saved once before, so Save needs no name
        bool saveFails;       // the save's folder has gone
        bool goesOn;
    };
    const Case cases[] = {
        {"load, Cancel", false, SaveAnswer::Cancel, false, false, false},
        {"load, Discard", false, SaveAnswer::Discard, false, false, true},
        {"load, Save to the file saved before", false, SaveAnswer::Save, true, false, true},
        {"load, Save that fails", false, SaveAnswer::Save, true, true, false},
        {"exit, Cancel", true, SaveAnswer::Cancel, false, false, false},
        {"exit, Save As a new file", true, SaveAnswer::Save, false, false, true},
        {"exit, Discard", true, SaveAnswer::Discard, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->show();
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        if (window->history().modified())
            messages.answer(SaveAnswer::Discard);
        loadMid(songFile);
        if (c.hasTarget) {
            dialog.choose(qpath(folder / "saved.kar"));
            trigger("SaveKAR");
        }
        enterLyric(4, "unsaved");
        if (c.saveFails)
            fs::remove_all(folder);
        const std::size_t asked = dialog.requests().size();
        messages.forget();
        messages.answer(c.answer);
        if (c.answer == SaveAnswer::Save && !c.hasTarget)
            dialog.choose(qpath(folder / "named.kar"));
        if (c.exit) {
            trigger("Exit");
        } else {
            if (c.goesOn)
                dialog.choose(qpath(songFile));
            trigger("LoadMID");
        }

        ASSERT_FALSE(messages.questions().empty());
        EXPECT_EQ(messages.questions().back(), c.hasTarget ? "saved.kar" : "steps.mid");
        EXPECT_TRUE(dialog.allAnswered());
        if (c.exit) {
            EXPECT_EQ(window->isVisible(), !c.goesOn);
        } else {
            EXPECT_EQ(song.Lyrics()(4).empty(), c.goesOn) << "the new song has no lyric there";
        }
        if (c.answer == SaveAnswer::Save && !c.saveFails) {
            const fs::path written = folder / (c.hasTarget ? "saved.kar" : "named.kar");
            EXPECT_NE(readBytes(written).size(), 0u);
        }
        if (c.saveFails) {
            ASSERT_EQ(messages.messages().size(), 1u) << "the save's failure is shown";
            EXPECT_EQ(song.Lyrics()(4), "unsaved");
            EXPECT_TRUE(window->isWindowModified());
        }
        if (!c.goesOn && !c.saveFails) {
            EXPECT_EQ(dialog.requests().size(), asked) << "Cancel: no dialog follows";
        }
    }
}

TEST_F(EditHistoryTest, ANewLoadClosesThePlayerOnlyOnceTheFileHasLoaded)
{
    loadMid(songFile);
    enterLyric(4, "kept");
    player.clearCommands();
    messages.answer(SaveAnswer::Discard);
    loadMid(dir / "absent.mid");
    EXPECT_TRUE(player.commands().empty());
    EXPECT_EQ(song.Lyrics()(4), "kept");
    EXPECT_TRUE(window->isWindowModified()) << "the work is still there, still unsaved";
    EXPECT_EQ(window->windowTitle(), "steps.mid[*] - Tunewright Creator 1.1");
}

// The lyric box always shows what Enter would store: the selected slot's lyric, selected so
// that typing replaces it; slot 0's after a load; the current slot's once playback stops.
TEST_F(EditHistoryTest, TheLyricBoxShowsWhatEnterWillStore)
{
    window->lyricBox()->setText("left from before");
    loadMid(songFile);
    EXPECT_EQ(window->lyricBox()->text(), "");
    enterLyric(8, "eight");
    enterLyric(0, "zero");
    messages.answer(SaveAnswer::Save);
    dialog.choose(qpath(dir / "kept.kar"));
    dialog.choose(qpath(dir / "kept.kar"));
    trigger("LoadKAR");
    EXPECT_EQ(window->lyricBox()->text(), "zero") << "slot 0's lyric of the file loaded";

    select(8);
    EXPECT_EQ(window->lyricBox()->text(), "eight");
    EXPECT_EQ(window->focusWidget(), window->lyricBox());
    EXPECT_EQ(window->lyricBox()->selectedText(), "eight");
    QTest::keyClicks(window->lyricBox(), "EIGHT");
    EXPECT_EQ(window->lyricBox()->text(), "EIGHT") << "typing replaces it";

    // Playback puts the sung lyric in the box; stopping puts the current slot's back.
    select(4);
    player.setFrom(0);
    player.pressPlay();
    player.advanceTo(9);
    EXPECT_EQ(window->lyricBox()->text(), "eight");
    player.pressStop();
    EXPECT_EQ(window->lyricBox()->text(), "");
    EXPECT_EQ(song.Current(), 4);
}

} // namespace
} // namespace tw::test
