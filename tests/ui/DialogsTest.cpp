// The Tracks, File Info and Song Info dialogs: their controls, the grey boxes, the redraw
// behind the Tracks dialog, closing, and the information texts' limit and conversion.
#include "UiTestSupport.h"

#include "support/RecordingCanvas.h"
#include "ui/InfoTextsDialog.h"
#include "ui/PageView.h"
#include "model/TrackInfo.h"
#include "ui/TracksDialog.h"

#include <utility>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QRadioButton>
#include <QScrollArea>

#include <algorithm>

namespace tw::test {
namespace {

using ui::FileInfoDialog;
using ui::SongInfoDialog;
using ui::TracksDialog;

// Drives the three dialogs through their real widgets, found by object name or by the dialogs'
// accessors, against a Song, a FakePlayer and a PageView that draws into a RecordingCanvas. Most
// tests fill the song, build a dialog and hand whileModal two functions: one opens the dialog, the
// other acts on it and has to close it at the end. What the dialog wrote is then read from the
// song, and what the page redrew from the canvas lines. Redraws are counted by their "clear"
// lines, so a test calls canvas.forget() before an action whose drawing it wants to count alone.
class DialogsTest : public ::testing::Test {
protected:
    int clears() const
    {
        // Counts lines that are exactly "clear", one for each redraw of the page, since the last
        // forget().
        return static_cast<int>(std::count(canvas.lines().begin(), canvas.lines().end(), "clear"));
    }
    // A song of four tracks, each with one note at slot 0: C4, E4, G4, C5.
    void openFourTracks()
    {
        openSong(song, player, {{{0, 60}}, {{0, 64}}, {{0, 67}}, {{0, 72}}}, 40);
        // Drops whatever opening the song drew, so clears() starts from 0 in the test.
        canvas.forget();
    }
    QPushButton* button(QDialog& dialog, const char* name)
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns a pointer.
        auto* found = dialog.findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    Song song;
    FakePlayer player;
    QScrollBar scrollBar{Qt::Horizontal};
    RecordingCanvas canvas;
    // Declared last because its constructor takes the four members above, and members are
    // initialised in the order of declaration.
    ui::PageView page{song, player, scrollBar, canvas};
};

// One expected control: it is looked up by object name and its text compared; its place is
// compared only when a rectangle is given.
struct ControlPlace {
    const char* name;
    QString caption;
    QRect twips; // empty: placed by the dialog's layout
};

TEST_F(DialogsTest, ControlsSitWhereTheFormsPlaceThemInTwips)
{
    // The dialogs are not shown in this test, so the checks below read what the constructors set
    // up for a song without tracks.
    TracksDialog tracks(song, page, nullptr);
    FileInfoDialog fileInfo(song, nullptr);
    SongInfoDialog songInfo(song, nullptr);

    const struct {
        QDialog* dialog;
        const char* name;
        QString caption;
        QRect twips; // client area
        std::vector<ControlPlace> controls;
    } forms[] = {
        // Wide enough for the tracks' descriptions; the rows scroll, so they are laid out.
        {&tracks, "Form2", "Tracks", {2880, 3360, 10500, 3975},
            {{"Melody_0", "None", {}}, {"Command1", "Select All", {}}, {"Command2", "Deselect All", {}},
                {"Command3", "OK", {}}}},
        {&fileInfo, "Form3", "File Info", {3900, 4230, 5055, 1830},
            {{"Label1", "Lyrics entered with Tunewright Creator 1.1", {120, 120, 3135, 255}},
                {"Text1", "", {120, 480, 4815, 285}},
                {"Text2", "", {120, 840, 4815, 285}},
                {"Command1", "OK", {3720, 1200, 1215, 495}}}},
        {&songInfo, "Form4", "Song Info", {3900, 4230, 5055, 1815},
            {{"Text1", "", {120, 120, 4815, 285}},
                {"Text2", "", {120, 480, 4815, 285}},
                {"Text3", "", {120, 840, 4815, 285}},
                {"Command1", "OK", {3720, 1200, 1215, 495}}}},
    };
    // There are 1440 twips to an inch, so 15 to a pixel at 96 dpi. File Info's {3900, 4230, 5055,
    // 1830} becomes a 337 by 122 window at 260, 282. The table's values all divide evenly, so no
    // rounding enters the comparison.
    auto pixels = [](QRect twips) {
        return QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        EXPECT_EQ(form.dialog->objectName(), form.name);
        EXPECT_EQ(form.dialog->windowTitle(), form.caption);
        EXPECT_EQ(form.dialog->size(), pixels(form.twips).size());
        // Equal minimum and maximum sizes are how a Qt window is kept from being resized.
        EXPECT_EQ(form.dialog->minimumSize(), form.dialog->maximumSize()) << "fixed border";
        EXPECT_EQ(form.dialog->pos(), pixels(form.twips).topLeft());
        EXPECT_TRUE(form.dialog->isModal());
        EXPECT_FALSE(form.dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(form.dialog->windowFlags() & Qt::WindowCloseButtonHint);
        for (const ControlPlace& control : form.controls) {
            SCOPED_TRACE(control.name);
            auto* widget = form.dialog->findChild<QWidget*>(control.name);
            // Ends the test here, since the lines below use the pointer.
            ASSERT_NE(widget, nullptr);
            if (!control.twips.isEmpty()) {
                EXPECT_EQ(widget->geometry(), pixels(control.twips));
            }
            // Buttons, labels and line edits each keep their text behind a different accessor. The
            // cast to QAbstractButton covers both push buttons and the "None" radio button.
            QString caption;
            if (auto* b = qobject_cast<QAbstractButton*>(widget))
                caption = b->text();
            else if (auto* l = qobject_cast<QLabel*>(widget))
                caption = l->text();
            else if (auto* e = qobject_cast<QLineEdit*>(widget))
                caption = e->text();
            EXPECT_EQ(caption, control.caption);
        }
    }
}

TEST_F(DialogsTest, BoxesShowTrackVisibilityAndOnlyTheSongsTracksHaveRows)
{
    openFourTracks();
    // Tracks are numbered from 1 here, while TrackList in the tests below is indexed from 0.
    song.TrackVisibility(2) = kTrackHidden;
    TracksDialog dialog(song, page, nullptr);
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        EXPECT_EQ(dialog.box(1)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.box(2)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog.boxCount(), 4);
        // A number past the last track gives a null pointer rather than a grey box, so callers
        // must stay within boxCount().
        EXPECT_EQ(dialog.box(5), nullptr);
        EXPECT_EQ(dialog.findChild<QCheckBox*>("Check1_5"), nullptr);
        EXPECT_EQ(dialog.melodyChoice(5), nullptr);
        dialog.close();
    });
    // Track 2's box had to be set to unchecked while the dialog opened, and that must not pass for
    // a change made by the user.
    EXPECT_EQ(clears(), 0) << "showing the song's values redraws nothing";
}

TEST_F(DialogsTest, SelectAndDeselectAllLeaveGreyBoxesAndRedrawOncePerChangedBox)
{
    openFourTracks();
    // Hidden beforehand, so Deselect All finds this box already unchecked and has three left to
    // change.
    song.TrackVisibility(3) = kTrackHidden;
    TracksDialog dialog(song, page, nullptr);
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        button(dialog, "Command2")->click(); // Deselect All: boxes 1, 2 and 4 change
        EXPECT_EQ(clears(), 3);
        // as_const picks the reading overload of TrackVisibility; the other one returns something
        // assignable, as used above to hide track 3.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(std::as_const(song).TrackVisibility(i), kTrackHidden) << "track " << i;
        // The song has four tracks, so the numbers 5 to 16 stay absent: Deselect All must not turn
        // them into hidden tracks, nor Select All into shown ones.
        for (int i = 5; i <= 16; ++i)
            EXPECT_EQ(std::as_const(song).TrackVisibility(i), kTrackAbsent) << "track " << i;
        // Without this the count below would be 7, the three redraws before plus these four.
        canvas.forget();
        button(dialog, "Command1")->click(); // Select All: all four change back
        EXPECT_EQ(clears(), 4);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(std::as_const(song).TrackVisibility(i), kTrackShown) << "track " << i;
        for (int i = 5; i <= 16; ++i)
            EXPECT_EQ(std::as_const(song).TrackVisibility(i), kTrackAbsent) << "track " << i;
        button(dialog, "Command3")->click();
    });
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogsTest, ClicksToggleShownAndHiddenButNeverMakeGrey)
{
    openFourTracks();
    TracksDialog dialog(song, page, nullptr);
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        // The clicks run in sequence on one dialog, so each expected state builds on the one
        // before. A three-state box would go from unchecked to grey, and so fail at the second
        // click.
        const struct {
            int box;
            Qt::CheckState after;
        } clicks[] = {
            {1, Qt::Unchecked}, {1, Qt::Checked}, {1, Qt::Unchecked}, {4, Qt::Unchecked},
        };
        for (const auto& click : clicks) {
            QTest::mouseClick(dialog.box(click.box), Qt::LeftButton);
            EXPECT_EQ(dialog.box(click.box)->checkState(), click.after) << "box " << click.box;
        }
        // The keyboard's space bar clicks a box the same way.
        dialog.box(4)->setFocus();
        QTest::keyClick(dialog.box(4), Qt::Key_Space);
        EXPECT_EQ(dialog.box(4)->checkState(), Qt::Checked);
        dialog.accept();
    });
    // Box 1 was left unchecked by its third click, and box 4 was checked again by the space bar.
    // Track 5 does not exist and stays absent.
    EXPECT_EQ(std::as_const(song).TrackVisibility(1), kTrackHidden);
    EXPECT_EQ(std::as_const(song).TrackVisibility(4), kTrackShown);
    EXPECT_EQ(std::as_const(song).TrackVisibility(5), kTrackAbsent);
}

// Each row tells its track apart: name, channels, instrument, notes and range; the melody is
// chosen there, and a song of more tracks than the 16 boxes has a row for each.
TEST_F(DialogsTest, RowsDescribeTheTracksAndChooseTheMelody)
{
    // Eighteen tracks, two more than the 16 boxes. Only the first and the last hold notes, each
    // written as slot and pitch.
    std::vector<std::vector<PlacedNote>> tracks(18);
    tracks[0] = {{0, 60}, {4, 69}};
    tracks[17] = {{0, 62}, {1, 64}, {2, 65}};
    openSong(song, player, tracks, 40);
    song.TrackList[0].Name = "Lead Vocal";
    // Program 52, counted from 0, is Choir Aahs in General MIDI, the instrument name expected in
    // row 1.
    song.TrackList[0].FirstProgram = ProgramChange{0, 52};
    // Has to follow the changes to name and program, so that the descriptions include them.
    song.TrackInfos = describeTracks(song);
    song.MelodyTrack = 1;
    int melodyChanges = 0;
    TracksDialog dialog(song, page, nullptr);
    dialog.setMelodyChanged([&] { ++melodyChanges; });
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        ASSERT_EQ(dialog.boxCount(), 18);
        ASSERT_NE(dialog.box(18), nullptr);
        EXPECT_EQ(dialog.box(18)->checkState(), Qt::Checked) << "the 18th track can be hidden too";
        // Collects the texts of one row. The labels are matched by position: a label belongs to
        // the row if its vertical centre is less than 4 pixels from that of the track's box. This
        // needs a finished layout, so it works while the dialog is shown. The cells come in the
        // order findChildren returns them.
        auto cellsOf = [&](int track) {
            QStringList cells;
            auto* grid = dialog.findChild<QScrollArea*>("TrackList")->widget();
            const QPoint boxAt = dialog.box(track)->geometry().center();
            for (QLabel* label : grid->findChildren<QLabel*>())
                if (std::abs(label->geometry().center().y() - boxAt.y()) < 4)
                    cells << label->text();
            return cells;
        };
        // Pitches 60 and 69 are C4 and A4, and the "2" is the number of notes.
        EXPECT_EQ(cellsOf(1), (QStringList{"Lead Vocal", "1", "Choir Aahs", "2", "C4\u2013A4"}));
        // A track without a name or program leaves those two cells empty, but they still count as
        // cells. Its pitches 62 to 65 give D4 to F4.
        EXPECT_EQ(cellsOf(18), (QStringList{"", "1", "", "3", "D4\u2013F4"}));
        EXPECT_TRUE(dialog.melodyChoice(1)->isChecked());
        dialog.melodyChoice(18)->click();
        // The choice reaches the song at the click, before the dialog is accepted.
        EXPECT_EQ(song.MelodyTrack, 18);
        // Number 0 is the "None" button, which stands for a song without a melody track.
        dialog.melodyChoice(0)->click();
        EXPECT_EQ(song.MelodyTrack, 0) << "None";
        dialog.accept();
    });
    // Two choices make two calls. Neither marking track 1 when the dialog opens nor the button
    // that loses its mark to another may add one.
    EXPECT_EQ(melodyChanges, 2);
}

// True when the whole of `widget` can be seen in the Tracks dialog's list as it is scrolled.
bool inView(TracksDialog& dialog, QWidget* widget)
{
    auto* list = dialog.findChild<QScrollArea*>("TrackList");
    const QRect shown = list->viewport()->rect();
    // The widget's rectangle in the viewport's coordinates, which move with scrolling: a row
    // scrolled off the top gets a negative y and fails the test. mapTo needs the viewport to be an
    // ancestor of the widget.
    const QRect at(widget->mapTo(list->viewport(), QPoint(0, 0)), widget->size());
    // The second half makes sure that the dialog itself does not cut off the part of the list that
    // holds the widget.
    return shown.contains(at) && dialog.rect().contains(QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size()));
}

// However many tracks and however long their names, the dialog opens with the melody column
// and the chosen melody's row in view, and room for 16 rows.
TEST_F(DialogsTest, TheListOpensWithTheMelodyColumnAndTheChosenMelodyInView)
{
    const std::string longName(120, 'x');
    // Sixteen rows have to fit without scrolling, even with the last one chosen. With 24 rows,
    // melody 22 makes the list scroll down as it opens, while melody 1 must not be scrolled away.
    const struct {
        const char* name;
        int tracks;
        int melody;
        bool scrolls;
    } cases[] = {
        {"four", 4, 2, false},
        {"sixteen", 16, 16, false},
        {"twenty-four, the melody near the end", 24, 22, true},
        {"twenty-four, the melody first", 24, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every track gets the same single note, C4 at slot 0, since the rows' number and width
        // matter here, not their music.
        std::vector<std::vector<PlacedNote>> tracks(static_cast<std::size_t>(c.tracks), {{0, 60}});
        openSong(song, player, tracks, 40);
        song.TrackList[0].Name = longName;
        song.TrackInfos = describeTracks(song);
        song.MelodyTrack = c.melody;
        TracksDialog dialog(song, page, nullptr);
        whileModal(dialog, [&] { dialog.showModal(); }, [&] {
            ASSERT_EQ(dialog.boxCount(), c.tracks);
            EXPECT_TRUE(dialog.melodyChoice(c.melody)->isChecked());
            EXPECT_TRUE(inView(dialog, dialog.melodyChoice(c.melody)));
            EXPECT_TRUE(inView(dialog, dialog.box(c.melody)));
            // isVisible() is also true for a row that is scrolled out of sight, so the right edge
            // of each radio button is compared with the dialog's width as well.
            for (int t = 1; t <= std::min(c.tracks, 16); ++t) {
                EXPECT_EQ(dialog.melodyChoice(t)->isVisible(), true);
                EXPECT_LE(dialog.melodyChoice(t)->mapTo(&dialog, QPoint(dialog.melodyChoice(t)->width(), 0)).x(),
                    dialog.width())
                    << "the melody column within the dialog, track " << t;
            }
            auto* list = dialog.findChild<QScrollArea*>("TrackList");
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "every column fits";
            EXPECT_EQ(list->verticalScrollBar()->maximum() > 0, c.scrolls);
            // The long name is cut short with the whole of it as the tooltip.
            QLabel* name = nullptr;
            // Only track 1 has the long name, so at most one label matches.
            for (QLabel* label : list->widget()->findChildren<QLabel*>())
                if (label->text() == QString::fromStdString(longName))
                    name = label;
            ASSERT_NE(name, nullptr);
            // The label keeps its whole text, so the cut shows as a label narrower than the 120
            // letters would be when drawn.
            EXPECT_LT(name->width(), name->fontMetrics().horizontalAdvance(name->text()));
            EXPECT_EQ(name->toolTip(), name->text());
            dialog.accept();
        });
    }
}

TEST_F(DialogsTest, TheDialogSaysWhyTheMelodyWasGuessedUntilTheUserChoosesAnother)
{
    // Track 1 has no name, so its line goes straight from the number to the reason. The last two
    // cases show no line, one for want of a reason and the other for want of a melody track.
    const struct {
        MelodyReason reason;
        int melody;
        QString line; // empty: no line shown
    } cases[] = {
        {MelodyReason::Named, 3, "Guessed: track 3, Vocal (named for singing)"},
        {MelodyReason::HoldsLyrics, 3, "Guessed: track 3, Vocal (holds the lyrics)"},
        {MelodyReason::Voice, 1, "Guessed: track 1 (a voice instrument)"},
        {MelodyReason::None, 3, ""},
        {MelodyReason::Named, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        openFourTracks();
        song.TrackList[2].Name = "Vocal";
        song.TrackInfos = describeTracks(song);
        song.MelodyTrack = c.melody;
        song.MelodyGuessReason = c.reason;
        TracksDialog dialog(song, page, nullptr);
        whileModal(dialog, [&] { dialog.showModal(); }, [&] {
            EXPECT_EQ(dialog.guessLine()->isVisible(), !c.line.isEmpty());
            EXPECT_EQ(dialog.guessLine()->text(), c.line);
            // Track 4 is not the guessed melody in any case, so this click is a real change each
            // time. Where no line was shown, it must not bring one up.
            dialog.melodyChoice(4)->click();
            EXPECT_FALSE(dialog.guessLine()->isVisible()) << "the user's choice is no guess";
            dialog.accept();
        });
    }
}

TEST_F(DialogsTest, UncheckingATrackRedrawsThePageWithoutItAtOnce)
{
    openFourTracks();
    song.Lyrics().set(0, "Hey");
    song.Current() = 0;
    TracksDialog dialog(song, page, nullptr);
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        QTest::mouseClick(dialog.box(3), Qt::LeftButton);
        // Checked while the dialog is still open: the redraw follows the click and does not wait
        // for OK. The drawing from opening the song was forgotten, so the first line belongs to
        // this redraw.
        EXPECT_EQ(canvas.lines().front(), "clear");
        // Each of the four tracks has a single note, so hiding one leaves three note heads.
        EXPECT_EQ(canvas.printsWith("\" q\" c0").size(), 3u) << "tracks 1, 2 and 4 drawn";
        EXPECT_TRUE(canvas.printsWith("print 600 950 ").empty()) << "track 3's G4 is not";
        EXPECT_EQ(canvas.printsWith("\"Hey\"").size(), 1u) << "the lyrics are drawn";
        EXPECT_TRUE(canvas.printsWith("c12").empty()) << "no current-slot mark";
        dialog.accept();
    });
}

TEST_F(DialogsTest, ABoxChangeWithNoSongLoadedOnlyRecordsTheChoice)
{
    openFourTracks();
    // The tracks are loaded first so that the dialog has boxes to click; only the sheet is then
    // put back to its empty state.
    song.Sheet = LyricSheet{}; // as before the first load
    TracksDialog dialog(song, page, nullptr);
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        QTest::mouseClick(dialog.box(3), Qt::LeftButton);
        // Box 3 is already unchecked by the click, so this changes boxes 1, 2 and 4.
        button(dialog, "Command2")->click();
        dialog.accept();
    });
    // Not even a "clear" may be drawn, yet both the click and the button must still reach the
    // song.
    EXPECT_TRUE(canvas.lines().empty());
    EXPECT_EQ(std::as_const(song).TrackVisibility(3), kTrackHidden);
    EXPECT_EQ(std::as_const(song).TrackVisibility(1), kTrackHidden);
}

TEST_F(DialogsTest, EveryWayOfClosingAnInformationDialogKeepsTheTypedText)
{
    // Escape goes to the dialog and would normally reject it, so rejecting has to keep the text as
    // accepting does. Enter goes to the widget with the focus, here the first text box, as it
    // would when typed.
    const struct {
        const char* way;
        std::function<void(QDialog&)> close;
    } ways[] = {
        {"OK", [](QDialog& d) { d.findChild<QPushButton*>("Command1")->click(); }},
        {"close box", [](QDialog& d) { d.close(); }},
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Enter", [](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // A new song for each way of closing, so text kept by one round cannot make the next one
        // pass.
        Song fresh;
        fresh.SongInfo2 = "Traditional";
        SongInfoDialog dialog(fresh, nullptr);
        whileModal(dialog, [&] { dialog.showModal(); }, [&] {
            EXPECT_EQ(dialog.textBox(2)->text(), "Traditional");
            // Gives the box the focus, which the Enter case needs for focusWidget().
            dialog.textBox(1)->setFocus();
            QTest::keyClicks(dialog.textBox(1), "Greensleeves");
            way.close(dialog);
        });
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(fresh.SongInfo1, "Greensleeves");
        // Boxes that were not typed in keep what the song held, be it a text or nothing.
        EXPECT_EQ(fresh.SongInfo2, "Traditional");
        EXPECT_EQ(fresh.SongInfo3, "");
    }
}

TEST_F(DialogsTest, InformationBoxesTakeAtMost253Characters)
{
    FileInfoDialog dialog(song, nullptr);
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        QTest::keyClicks(dialog.textBox(1), QString(253, 'a'));
        EXPECT_EQ(dialog.textBox(1)->text().size(), 253);
        QTest::keyClicks(dialog.textBox(1), "b");
        EXPECT_EQ(dialog.textBox(1)->text(), QString(253, 'a')) << "the 254th character is refused";
        // Typing past the limit drops the surplus: of 300 characters the first 253 stay.
        QTest::keyClicks(dialog.textBox(2), QString(300, 'c'));
        dialog.accept();
    });
    // Read after closing, to show that the song receives the same 253 characters that the box
    // held.
    EXPECT_EQ(song.FileInfo1, std::string(253, 'a'));
    EXPECT_EQ(song.FileInfo2, std::string(253, 'c'));
}

TEST_F(DialogsTest, InformationTextsAreInTheSongsEncoding)
{
    // Windows-1252 bytes: E9 is é and 80 is the euro sign. The test sets no encoding, so it relies
    // on this being the one a new Song has. The space after each escape matters, because a hex
    // escape takes in all hex digits that follow it.
    song.FileInfo1 = "Caf\xE9 \x80 5";
    song.FileInfo2 = std::string(260, 'x'); // longer than a box holds, read from a file
    FileInfoDialog dialog(song, nullptr);
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        EXPECT_EQ(dialog.textBox(1)->text(), QString::fromUtf8("Café € 5"));
        // Emptied first, so the committed text replaces the old one instead of joining it.
        dialog.textBox(1)->clear();
        // Typed through an input method, as text beyond ASCII arrives.
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8("Señor “Ü” ☃"));
        QApplication::sendEvent(dialog.textBox(1), &typed);
        dialog.accept();
    });
    // ñ becomes F1, the curly quotes 93 and 94, and Ü DC. The snowman has no byte in this
    // encoding.
    EXPECT_EQ(song.FileInfo1, "Se\xF1or \x93\xDC\x94 ?") << "what 1252 cannot hold becomes '?'";
    // A box holds 253 characters, so writing back every box on closing would shorten this text
    // from 260. Only a line the user edited may be written.
    EXPECT_EQ(song.FileInfo2.size(), 260u) << "an untouched line is not cut by showing it";
}

TEST_F(DialogsTest, DialogsShowTheSongAsItIsNowEachTime)
{
    SongInfoDialog dialog(song, nullptr);
    // Set after the dialog was built, so the box can show it only if showModal() reads the song.
    song.SongInfo1 = "First";
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        EXPECT_EQ(dialog.textBox(1)->text(), "First");
        dialog.accept();
    });
    song.SongInfo1.clear(); // a load empties the texts
    // The same dialog object again: its box still held "First" from the last showing and must be
    // filled anew.
    whileModal(dialog, [&] { dialog.showModal(); }, [&] {
        EXPECT_EQ(dialog.textBox(1)->text(), "");
        dialog.accept();
    });
    // Closing must not write the earlier "First" back into the emptied song.
    EXPECT_EQ(song.SongInfo1, "");
}

} // namespace
} // namespace tw::test
