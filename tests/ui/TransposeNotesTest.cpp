// Song > Transpose Notes in the window: the question, the score redrawn with the moved notes,
// one undo step, a refusal that names the note and changes nothing, and the saves.
#include "ScriptedWindowTest.h"

#include "midifile/SongLoader.h"
#include "support/SongFixtures.h"
#include "support/TestPaths.h"
#include "ui/EditHistory.h"

#include <QInputDialog>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <fstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

class TransposeNotesTest : public ScriptedWindowTest {
protected:
    void open(const std::vector<TrackSpec>& tracks, const std::string& name = "song.mid")
    {
        writeFile(dir / name, songBytes(tracks));
        window->fileCommands().openAtStart(qpath(dir / name));
        ASSERT_EQ(song.SourcePath, (dir / name).string());
    }
    static QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

    // Answers the question with `semitones` and Enter, once it is up.
    void answer(int semitones)
    {
        QTimer::singleShot(0, window.get(), [semitones] {
            auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->intValue(), 0);
            EXPECT_EQ(question->intMinimum(), -24);
            EXPECT_EQ(question->intMaximum(), 24);
            question->setIntValue(semitones);
            QTest::keyClick(question, Qt::Key_Return);
        });
        trigger("TransposeNotes");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // The page as the score draws it now.
    std::vector<std::string> page()
    {
        canvas.forget();
        trigger("RefreshWindow");
        return canvas.lines();
    }

    // The notes of the file at path, as a load reads them.
    static std::vector<std::vector<int>> pitchesIn(const fs::path& path)
    {
        Song read;
        QuietSink sink;
        EXPECT_TRUE(loadSong(read, path.string(), true, sink).ok);
        return pitchesOf(read);
    }

    const std::vector<TrackSpec> melodyAndDrums{
        {"Melody", 0, 0, line({0, 4, 8}, 67)},
        {"Kit", 9, 0, line({0, 2}, 38)},
    };
    TempDir dir;
};

TEST_F(TransposeNotesTest, TheNotesMoveAsOneStepAndTheScoreFollows)
{
    open(melodyAndDrums);
    const std::vector<std::string> before = page();

    answer(12);
    EXPECT_EQ(pitchesOf(song), (std::vector<std::vector<int>>{{79, 79, 79}, {38, 38}}));
    EXPECT_EQ(song.NoteTranspose, 12);
    EXPECT_EQ(status().toStdString(), "Notes moved up 12 semitones.");
    EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Transpose Notes");
    EXPECT_TRUE(window->isWindowModified());
    const std::vector<std::string> moved = page();
    EXPECT_NE(moved, before);

    trigger("Undo");
    EXPECT_EQ(pitchesOf(song), (std::vector<std::vector<int>>{{67, 67, 67}, {38, 38}}));
    EXPECT_EQ(song.NoteTranspose, 0);
    EXPECT_EQ(page(), before);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->menuItem("Redo")->text(), "&Redo Transpose Notes");
    trigger("Redo");
    EXPECT_EQ(song.NoteTranspose, 12);
    EXPECT_EQ(page(), moved);

    // Another song starts from its file's notes, with nothing to undo.
    open(melodyAndDrums, "other.mid");
    EXPECT_EQ(song.NoteTranspose, 0);
    EXPECT_FALSE(window->history().stack().canUndo());
}

TEST_F(TransposeNotesTest, ARefusalNamesTheNoteAndChangesNothing)
{
    open({{"Melody", 0, 0, {{0, {60}}, {20, {120}}}}});
    const std::vector<std::string> before = page();
    answer(8);
    EXPECT_EQ(status().toStdString(), "Transpose Notes: the note C9 in bar 2 of track 1 would go above the highest note.");
    EXPECT_EQ(pitchesOf(song), (std::vector<std::vector<int>>{{60, 120}}));
    EXPECT_EQ(song.NoteTranspose, 0);
    EXPECT_FALSE(window->history().stack().canUndo());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(page(), before);

    // Nothing to do: 0 semitones, or the question cancelled.
    answer(0);
    QTimer::singleShot(0, window.get(), [] {
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        question->setIntValue(5);
        question->reject();
    });
    trigger("TransposeNotes");
    EXPECT_EQ(song.NoteTranspose, 0);
    EXPECT_FALSE(window->history().stack().canUndo());
}

// The saves write the moved notes from the loaded file each time; saved over its own file,
// the song goes on copying from the loaded bytes, kept aside, and undoing the move afterwards
// moves the notes back there.
TEST_F(TransposeNotesTest, SavesWriteTheMovedNotesOnce)
{
    open(melodyAndDrums);
    answer(2);
    const std::vector<std::vector<int>> up{{69, 69, 69}, {38, 38}};
    dialog.choose(qpath(dir / "song.kar"));
    trigger("SaveKAR");
    trigger("Save");
    EXPECT_EQ(song.NoteTranspose, 2) << "the tracks are still copied from song.mid";
    EXPECT_EQ(pitchesIn(dir / "song.kar"), up);

    window->fileCommands().openAtStart(qpath(dir / "song.kar"));
    answer(-1);
    dialog.choose(qpath(dir / "song.kar"));
    trigger("SaveKAR"); // over the file the song was loaded from
    EXPECT_EQ(song.NoteTranspose, -1) << "the tracks are still copied from the loaded bytes";
    trigger("Save");
    const std::vector<std::vector<int>> down{{68, 68, 68}, {38, 38}};
    EXPECT_EQ(pitchesIn(dir / "song.kar"), down);

    trigger("Undo");
    EXPECT_EQ(song.NoteTranspose, 0);
    trigger("Save");
    EXPECT_EQ(pitchesIn(dir / "song.kar"), up);
    EXPECT_TRUE(dialog.allAnswered());
    EXPECT_TRUE(messages.lines().empty());
}

} // namespace
} // namespace tw::test
