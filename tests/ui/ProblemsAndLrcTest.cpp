// The Problems pane and the File menu's LRC items in the window: the song's problems listed
// and kept up with edits, a row taking the song to its slot; the lyrics exported as the LRC
// writer gives them, through the atomic writer; an LRC file read in any encoding and placed
// as one undo step.
#include "ScriptedWindowTest.h"

#include "lyrics/Lrc.h"
#include "lyrics/SongChecks.h"
#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "textcodec/TextCodec.h"
#include "ui/FileCommands.h"
#include "ui/LrcCommands.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ProblemsPanel.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// A binary stream hands back the bytes as they lie on the disk, with no line-end conversion, so a
// comparison with the writer's text is exact. A file that can't be opened gives an empty string,
// not an error.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the whole file is on the
    // disk before an import reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ProblemsAndLrcTest : public ScriptedWindowTest {
protected:
    // A child widget counts as visible only while its window is shown, so the pane's visibility
    // could not be tested without this.
    ProblemsAndLrcTest() { window->show(); }

    // A melody note on every fourth slot 0..64.
    void openMelody(const std::map<Slot, std::string>& lyrics = {})
    {
        std::vector<PlacedNote> notes;
        // This gives 17 notes, the last on slot 64. A lyric on a slot that is not a multiple of 4,
        // such as 2, 6 or 50, therefore has no melody note starting under it.
        for (Slot s = 0; s <= 64; s += 4)
            notes.push_back({s, 67, 1.0});
        openSong(song, player, {notes}, 64);
        song.MelodyTrack = 1;
        for (const auto& [slot, text] : lyrics)
            song.Lyrics().set(slot, text);
        window->page().setUpScrollBar(64);
        // The File menu's items follow the song as the menu opens.
        emit window->menuBar()->findChild<QMenu*>("FileMenu")->aboutToShow();
    }

    QTreeWidget& rows() { return *window->problemsPanel().list(); }
    // Each row as "SLOT KIND: MESSAGE".
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (int i = 0; i < rows().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = rows().topLevelItem(i);
            // The separators are added even when a column is empty, so a row with text in its
            // first column alone reads "TEXT : ".
            out.push_back((row->text(0) + " " + row->text(1) + ": " + row->text(2)).toStdString());
        }
        return out;
    }
    // Built from the checks themselves and in their order, so comparing it with listed() tests the
    // order of the rows as well as their text.
    std::vector<std::string> expectedRows()
    {
        std::vector<std::string> out;
        for (const lyrics::Problem& p : lyrics::checkSong(song))
            out.push_back(std::to_string(p.slot) + " " + p.kind + ": " + lyrics::problemMessage(p));
        return out;
    }
    std::vector<std::pair<Slot, std::string>> lyricsOf() const
    {
        // The result is held in one local so that both iterators below belong to the same
        // container.
        const auto columns = song.Lyrics().nonEmpty();
    return {columns.begin(), columns.end()};
    }

    TempDir dir;
};

TEST_F(ProblemsAndLrcTest, TheProblemsPaneListsTheChecksAndFollowsEditsAndUndo)
{
    // Marks throughout; "kle" lies between the notes.
    openMelody({{0, "\\Twin"}, {2, "kle"}, {8, " twin"}, {12, "kle"}});
    window->menuItem("Problems")->trigger();
    EXPECT_TRUE(window->problemsPanel().isVisible());
    EXPECT_EQ(window->problemsPanel().objectName(), "ProblemsPanel");
    const std::vector<std::string> before = listed();
    EXPECT_EQ(before, expectedRows());
    ASSERT_FALSE(before.empty());
    // The flag is gathered over all problems, since slot 2 may have others beside the missing
    // note.
    bool offTheNote = false;
    for (const lyrics::Problem& p : lyrics::checkSong(song))
        offTheNote |= p.slot == 2 && p.kind == "no-note";
    EXPECT_TRUE(offTheNote);

    // A lyric between the notes at slot 6 adds its row; undo takes it away.
    window->pictureMousePressed(Qt::RightButton, 600 + 500 * 6 + 250);
    // The press at x = 600 + 500 * 6 + 250 = 3850 twips fell in the middle of slot 6's column, so
    // the text typed here goes to slot 6.
    window->lyricBox()->setText("x");
    window->addLyricButton()->click();
    EXPECT_EQ(listed(), expectedRows());
    // Shows that the edit changed the rows at all, so that the return to the old list after the
    // undo means something.
    EXPECT_NE(listed(), before);
    window->menuItem("Undo")->trigger();
    EXPECT_EQ(listed(), before);
}

TEST_F(ProblemsAndLrcTest, ActivatingARowMakesItsSlotCurrentAndShowsIt)
{
    // Slot 50 lies between the notes at 48 and 52, which is what gives it a row to activate.
    openMelody({{0, "\\Twin"}, {2, "kle"}, {8, " twin"}, {50, "kle"}});
    window->menuItem("Problems")->trigger();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < rows().topLevelItemCount(); ++i)
        if (rows().topLevelItem(i)->text(0) == "50")
            row = rows().topLevelItem(i);
    ASSERT_NE(row, nullptr) << "no problem at slot 50";
    // The rectangle is in the viewport's coordinates, so the clicks below go to the viewport and
    // not to the tree widget itself.
    const QRect place = rows().visualItemRect(row);
    // A double-click: the first press and release, then the second press, which Qt reports as
    // the double-click.
    const QPoint inRow(place.left() + 4, place.center().y());
    QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, inRow);
    QTest::mouseDClick(rows().viewport(), Qt::LeftButton, {}, inRow);
    EXPECT_EQ(song.Current(), 50);
    EXPECT_EQ(window->lyricBox()->text(), "kle");
    // With the next check this holds the page's first slot between 38 and 50, so that slot 50 is
    // among the thirteen slots from there on.
    EXPECT_LE(window->scrollBar()->value(), 50);
    EXPECT_GE(window->scrollBar()->value() + 12, 50);

    // Enter on the first row goes to its slot too, and no further (the window would take it
    // for Add Lyric).
    rows().setCurrentItem(rows().topLevelItem(0));
    const Slot first = rows().topLevelItem(0)->text(0).toLongLong();
    // The current slot is 50 by now. If the first row had that slot too, Enter could do nothing
    // and the test would still pass.
    ASSERT_NE(first, 50);
    const auto before = lyricsOf();
    QTest::keyClick(&rows(), Qt::Key_Return);
    EXPECT_EQ(song.Current(), first);
    // The lyric box still has text in it, so a Return that reached the window could have added a
    // lyric. Equal lyrics show that the list kept the key to itself.
    EXPECT_EQ(lyricsOf(), before);
}

TEST_F(ProblemsAndLrcTest, TwoSyllablesOfOneSlotGiveRowsThatSelectEach)
{
    openMelody({{4, "\\Twin"}});
    // The second syllable starts three ticks after the first, so the two have an order within the
    // slot although they share its number.
    const Tick first = song.Lyrics().firstTick(6);
    song.Lyrics().setColumn(6, {{first, "kle"}, {first + 3, " star"}});
    window->menuItem("Problems")->trigger();
    // Both rows say slot 6, so only the part tells them apart. The message leaves out the leading
    // space of " star".
    EXPECT_EQ(listed(), (std::vector<std::string>{"6 no-note: \"kle\": No melody note starts on this slot.",
                            "6 no-note: \"star\": No melody note starts on this slot."}));
    // The second row comes first: part 0 might be current already, and then a row that selected
    // nothing would pass. In this order the step back to part 0 is a real change.
    for (int i : {1, 0}) {
        rows().setCurrentItem(rows().topLevelItem(i));
        QTest::keyClick(&rows(), Qt::Key_Return);
        EXPECT_EQ(song.Current(), 6);
        EXPECT_EQ(song.Sheet.CurrentPart, static_cast<std::size_t>(i));
    }
}

TEST_F(ProblemsAndLrcTest, ASongWithoutProblemsSaysSo)
{
    openMelody();
    window->menuItem("Problems")->trigger();
    // A precondition: without it a failure below could come from the checks and not from the pane.
    ASSERT_TRUE(expectedRows().empty());
    EXPECT_EQ(listed(), std::vector<std::string>{"No problems found. : "});
    // The placeholder row goes nowhere.
    song.Current() = 7;
    // The signal is sent directly, so the handler runs whatever the mouse or keyboard would do
    // with this row. Its text is no number, and toLongLong gives 0 for such text, so a handler
    // that merely converted it would move the song from 7 to 0.
    emit rows().itemActivated(rows().topLevelItem(0), 0);
    EXPECT_EQ(song.Current(), 7);
}

TEST_F(ProblemsAndLrcTest, TheLrcItemsNeedASong)
{
    for (const char* item : {"ExportLrc", "ImportLrc"})
        EXPECT_FALSE(window->menuItem(item)->isEnabled()) << item;
    window->fileCommands().openAtStart(QString::fromStdString(exampleSong().string()));
    for (const char* item : {"ExportLrc", "ImportLrc"})
        EXPECT_TRUE(window->menuItem(item)->isEnabled()) << item;
    EXPECT_TRUE(window->menuItem("EnhancedLrc")->isCheckable());
}

TEST_F(ProblemsAndLrcTest, EnhancedLrcIsRememberedByAWindowThatRemembers)
{
    window->remember();
    EXPECT_FALSE(window->menuItem("EnhancedLrc")->isChecked());
    window->menuItem("EnhancedLrc")->trigger();
    window->close();
    // The new window is built before the assignment destroys the old one, so both exist for a
    // moment. The old one has been closed by then, and the choice has to come back through what
    // was remembered, not through the window object.
    window = std::make_unique<ui::MainWindow>(song, player, &canvas);
    EXPECT_FALSE(window->menuItem("EnhancedLrc")->isChecked()) << "the default until it remembers";
    window->remember();
    EXPECT_TRUE(window->menuItem("EnhancedLrc")->isChecked());
}

TEST_F(ProblemsAndLrcTest, ExportWritesTheLrcTextPlainOrEnhanced)
{
    window->fileCommands().openAtStart(QString::fromStdString(exampleSong().string()));
    for (const auto& [slot, text] : std::map<Slot, std::string>{{8, "\\A"}, {12, "las,"}, {16, " my"}, {24, "/lo\xE9"}})
        song.Lyrics().set(slot, text);
    // The lyrics are bytes in the song's own encoding, while the LRC text is UTF-8. The lambda
    // reads song.Encoding at each call, so it follows the song.
    const auto decoder = [&](std::string_view bytes) { return textcodec::toUtf8(bytes, song.Encoding); };
    for (const bool enhanced : {false, true}) {
        window->menuItem("EnhancedLrc")->setChecked(enhanced);
        const fs::path target = dir / (enhanced ? "enhanced.lrc" : "plain.lrc");
        // The answer is queued before the menu item is triggered, because the command asks for the
        // file name while trigger() runs.
        dialog.choose(QString::fromStdString(target.string()));
        window->menuItem("ExportLrc")->trigger();
        ASSERT_TRUE(dialog.allAnswered());
        EXPECT_EQ(dialog.requests().back().kind, ui::FileKind::Lrc);
        EXPECT_TRUE(dialog.requests().back().save);
        EXPECT_EQ(fileText(target), lyrics::writeLrc(song, {enhanced}, decoder)) << enhanced;
    }
    // Each file was compared with the writer for its own setting. This shows that the setting
    // makes a difference for these lyrics.
    EXPECT_NE(fileText(dir / "plain.lrc"), fileText(dir / "enhanced.lrc"));
    // The one byte E9 in the song has become the two bytes C3 A9 in the file.
    EXPECT_NE(fileText(dir / "plain.lrc").find("lo\xC3\xA9"), std::string::npos);
}

TEST_F(ProblemsAndLrcTest, AFailedExportSaysWhyAndLeavesTheDiskAlone)
{
    openMelody({{0, "\\Hi"}});
    // The folder "missing" is never made, so the target can't be opened for writing.
    const fs::path target = dir / "missing" / "song.lrc";
    dialog.choose(QString::fromStdString(target.string()));
    window->menuItem("ExportLrc")->trigger();
    ASSERT_EQ(messages.messages().size(), 1u);
    // The message is searched for the part that names the path, leaving the rest of its wording
    // free.
    EXPECT_NE(messages.messages()[0].text.find("could not be written to " + target.string()), std::string::npos)
        << messages.messages()[0].text;
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ProblemsAndLrcTest, ImportPlacesTheLrcAsOneUndoStep)
{
    openMelody({{60, "\\end"}});
    const std::string text = "[ti:Song]\n[00:00.00]Twin kle\n[00:01.00]lit tle star\n";
    writeFile(dir / "song.lrc", text);
    // The plan depends on the song as well as on the text, so it is made before the import changes
    // the lyrics.
    const lyrics::PlacementPlan plan = lyrics::planLrc(song, lyrics::readLrc(text));
    // With an empty plan the loop over its lyrics would check nothing.
    ASSERT_FALSE(plan.lyrics.empty());
    // This includes "\\end" at slot 60, so the undo has to restore a lyric that was there before
    // as well as take away the placed ones.
    const auto before = lyricsOf();

    dialog.choose(QString::fromStdString((dir / "song.lrc").string()));
    window->menuItem("ImportLrc")->trigger();
    EXPECT_FALSE(dialog.requests().back().save);
    EXPECT_EQ(dialog.requests().back().kind, ui::FileKind::Lrc);
    for (const lyrics::PlacedLyric& lyric : plan.lyrics)
        EXPECT_EQ(song.Lyrics()(lyric.slot), lyric.text) << lyric.slot;
    EXPECT_EQ(status().toStdString(), lyrics::reportText(plan.report));
    EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Import LRC");
    window->menuItem("Undo")->trigger();
    // A single undo brings back every lyric, however many the import placed, which shows that they
    // went in as one step.
    EXPECT_EQ(lyricsOf(), before);
}

TEST_F(ProblemsAndLrcTest, AnLrcTheSongCannotHoldPlacesNothing)
{
    openMelody();
    song.Encoding = "windows-1252";
    // The file is good UTF-8, but its two letters have no code in windows-1252, so the reading
    // succeeds and the placing is what fails.
    writeFile(dir / "song.lrc", "[00:00.00]\xD0\x96\xD0\xB8\n");
    dialog.choose(QString::fromStdString((dir / "song.lrc").string()));
    window->menuItem("ImportLrc")->trigger();
    EXPECT_TRUE(song.Lyrics().nonEmpty().empty());
    // A refused import must not leave an empty step on the undo list.
    EXPECT_FALSE(window->menuItem("Undo")->isEnabled());
    // The import placed nothing, so a plan made now still meets the song as the command met it.
    // The second argument turns UTF-8 into the song's encoding and is where the letters are
    // refused.
    const lyrics::PlacementPlan plan = lyrics::planLrc(song, lyrics::readLrc("[00:00.00]\xD0\x96\xD0\xB8\n"),
        [](std::string_view utf8) { return textcodec::fromUtf8(utf8, "windows-1252"); });
    ASSERT_FALSE(plan.problems.empty());
    // Only the plan's first problem is expected in the status bar, however many there are.
    EXPECT_EQ(status().toStdString(), lyrics::problemText(plan.problems.front()));
}

TEST(LrcFileText, UtfEightAsItIsElseTheDetectorsGuessElseWindows1252)
{
    EXPECT_EQ(ui::lrcFileText("[00:01.00]Caf\xC3\xA9"), "[00:01.00]Caf\xC3\xA9");
    // E9 at the end of the text is not valid UTF-8, so it can't be passed on unchanged; it has to
    // come out as the two-byte letter.
    EXPECT_EQ(ui::lrcFileText("[00:01.00]Caf\xE9"), "[00:01.00]Caf\xC3\xA9");
    const std::string russian = "[00:01.00]\xCD\xEE\xF7\xFC, \xF3\xEB\xE8\xF6\xE0, \xF4\xEE\xED\xE0\xF0\xFC, "
                                "\xE0\xEF\xF2\xE5\xEA\xE0,\n[00:02.00]\xC1\xE5\xF1\xF1\xEC\xFB\xF1\xEB\xE5\xED"
                                "\xED\xFB\xE9 \xE8 \xF2\xF3\xF1\xEA\xEB\xFB\xE9 \xF1\xE2\xE5\xF2.\n";
    // The expected text names its encoding outright, while lrcFileText has to find it from the
    // bytes. Read as windows-1252 the same bytes would give accented Latin letters and fail here.
    EXPECT_EQ(ui::lrcFileText(russian), textcodec::toUtf8(russian, "windows-1251"));
}

} // namespace
} // namespace tw::test
