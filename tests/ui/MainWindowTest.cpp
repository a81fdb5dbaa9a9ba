// The main window: its layout and menus, the shortcuts whatever has the focus, the tab
// order, and the handlers that redraw the page (scroll bar, transposition, refresh, the
// dialogs) and end the program.
#include "UiTestSupport.h"

#include "ui/TransportControl.h"
#include "support/RecordingCanvas.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/FileCommands.h"
#include "ui/InfoTextsDialog.h"
#include "ui/LyricsPanel.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"
#include "ui/TracksDialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <memory>

namespace tw::test {
namespace {

using ui::MainWindow;

// Each test gets a fresh window over a real Song, a FakePlayer and a recording canvas. Tests act
// through menu items, keys or widgets and then read the canvas's text record, so what is checked
// is the list of drawing calls and not pixels.
class MainWindowTest : public ::testing::Test {
protected:
    // The body runs after every member is built, so the window already exists here and has already
    // drawn to the canvas.
    MainWindowTest()
    {
        // Tests close windows and dialogs inside one QApplication that the whole run shares. With
        // Qt's default, closing the last one would ask that application to quit and disturb the
        // tests that follow.
        QApplication::setQuitOnLastWindowClosed(false);
        // The file commands' dialogs would wait for a user.
        window->fileCommands().setFileDialog(files);
    }

    // Shown and active, as shortcuts and the tab order need.
    void showActive()
    {
        // The order matters: a window has to be shown before it can become active, and activation
        // may arrive later through the event loop, hence the wait. A failed ASSERT returns from
        // this helper only, not from the test that called it.
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Two tracks over slots 0..40: C4 quarter at 0, E4 at 3, G4 at 14, A#3 at 30; track 2
    // holds C3 at 0 and 14. Lyrics at 0 and 14.
    void openTestSong()
    {
        // The numbers are pairs of slot and MIDI key, one list for each track, and 40 is the
        // song's last slot. So {3, 64} is E4 at slot 3.
        openSong(song, player, {{{0, 60}, {3, 64}, {14, 67}, {30, 58}}, {{0, 48}, {14, 48}}}, 40);
        song.Lyrics().set(0, "Green");
        song.Lyrics().set(14, "sleeves");
        // The song is put into the model directly and not through the window's load commands, so
        // the scroll bar has to be given its range by hand. Without it the bar would keep the
        // range it had before any song.
        window->page().setUpScrollBar(40);
    }
    // The quarter notes drawn in black.
    std::vector<std::string> notePrints() const
    {
        // The pattern takes in the colour, c0, so the red copy that marks the current slot (c12)
        // is not counted. A page with E4 marked still gives one line for E4 here.
        std::vector<std::string> notes;
        for (const std::string& line : canvas.prints())
            if (line.find("\" q\" c0 music") != std::string::npos)
                notes.push_back(line);
        return notes;
    }
    bool lyricsDrawn() const { return !canvas.printsWith(" lyric").empty(); }
    // Looks for colour 12 in any print on the record, so it is true for a mark at any slot. Call
    // forget() first when only the latest redraw should count.
    bool redMarkDrawn() const { return !canvas.printsWith(" c12 ").empty(); }
    // Counts the "=" glyphs on the record. The cast lets the result be compared with the int
    // constant below without a signed and unsigned mismatch.
    int staffSegments() const { return static_cast<int>(canvas.printsWith("\"=\"").size()); }
    // Two staves of 22 segments, 350 twips apart at the recording canvas's 400 twips a
    // glyph, reach across the starting view.
    static constexpr int kStaffSegments = 44;
    // Looks up a menu item by its object name, not its caption, so that tests don't depend on the
    // wording of the menus.
    QAction* item(const char* name) const
    {
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // An unknown name is reported here and the null pointer still goes back to the caller.
        QAction* action = window->menuItem(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    // The order of these members is a rule. The window is built from references to the song, the
    // player and the canvas and is later handed the file dialog, so it must be declared last: it
    // is then built after them and destroyed before them.
    Song song;
    FakePlayer player;
    RecordingCanvas canvas;
    CancellingFileDialog files;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(song, player, &canvas);
};

// Turns twips into pixels at 15 twips a pixel, which is 96 pixels to the inch. The division is
// between integers, but the rectangles in the table below divide evenly: 7575 by 4215 twips gives
// 505 by 281 pixels.
QRect pixelsOf(QRect twips)
{
    return {twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15};
}

// Geometry is compared in the central widget's coordinates, which start below the menu bar, so the
// form's positions hold whatever height the menu bar has.
TEST_F(MainWindowTest, ControlsSitWhereTheFormPlacesThemInTwips)
{
    EXPECT_EQ(window->objectName(), "Form1");
    // The "[*]" belongs to the expected text. Qt shows an asterisk in its place while the window
    // is marked as modified, and windowTitle() returns the string with the placeholder still in
    // it.
    EXPECT_EQ(window->windowTitle(), "Tunewright Creator 1.1[*]") << "no song yet: the program's name alone";
    EXPECT_EQ(window->centralWidget()->size(), QSize(7575 / 15, 5265 / 15));
    EXPECT_EQ(window->pos(), QPoint(2280 / 15, 2325 / 15));
    EXPECT_EQ(window->minimumSize(), window->size()) << "the form's size is the least the window takes";
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "resizable";
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    // Neighbours overlap by one pixel here and the test holds them to it. Picture1 ends at 4215
    // twips while HScroll1 begins at 4200, and Command1 ends at 3615 while Command2 begins at
    // 3600.
    const struct {
        const char* name;
        QRect twips;
    } controls[] = {
        {"Picture1", {0, 0, 7575, 4215}},
        {"HScroll1", {0, 4200, 7575, 255}},
        {"Text1", {120, 4680, 2175, 480}},
        {"Command1", {2400, 4680, 1215, 495}},
        {"Command2", {3600, 4680, 1215, 495}},
        {"MMControl1", {6000, 4680, 1440, 495}},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        // Only direct children are searched, since the geometry of a widget nested deeper would be
        // relative to another parent and could not be compared with the table.
        auto* widget = window->centralWidget()->findChild<QWidget*>(control.name, Qt::FindDirectChildrenOnly);
        // The assertion must come before geometry() is read, as a missing control would otherwise
        // be a null pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), pixelsOf(control.twips));
    }
    EXPECT_NE(qobject_cast<ScoreView*>(window->picture()), nullptr);
    EXPECT_NE(qobject_cast<ui::TransportControl*>(window->transport()), nullptr);
    EXPECT_EQ(window->scrollBar()->orientation(), Qt::Horizontal);
    EXPECT_EQ(window->lyricBox()->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(window->lyricBox()->font().pointSizeF(), 15.75);
    EXPECT_EQ(window->addLyricButton()->text(), "Add Lyric");
    EXPECT_TRUE(window->addLyricButton()->isDefault());
    EXPECT_EQ(window->clearLyricButton()->text(), "Clear Lyric");
}

// The whole menu bar is compared with one table, position by position. A new, renamed or moved
// item therefore fails here until the table is changed with it.
TEST_F(MainWindowTest, MenusHoldEveryItemInOrderWithItsCaptionAndShortcut)
{
    struct Item {
        QString name;
        QString caption; // "-" for a separator
        QString shortcut;
    };
    const struct {
        QString name;
        QString caption;
        std::vector<Item> items;
    } expected[] = {
        {"FileMenu", "&File",
            {{"Open", "&Open...", "Ctrl+O"}, {"OpenRecent", "Open &Recent", ""}, {"Separator5", "-", ""},
                {"LoadMID", "Load &MID File", "Ctrl+M"}, {"LoadKAR", "Load &KAR File", "Ctrl+K"},
                {"Separator", "-", ""}, {"SaveKAR", "Save &As...", "Ctrl+Shift+S"}, {"Save", "&Save", "Ctrl+S"},
                {"Separator10", "-", ""}, {"ImportLrc", "&Import LRC...", ""},
                {"ExportLrc", "&Export Lyrics as LRC...", ""}, {"EnhancedLrc", "E&nhanced LRC", ""},
                {"Separator11", "-", ""}, {"ExportMp3g", "Export MP3+&G...", ""},
                {"ExportVideo", "Export &Video...", ""}, {"Separator1", "-", ""},
                {"Exit", "E&xit", "Ctrl+X"}}},
        {"EditMenu", "&Edit",
            {{"Undo", "&Undo", "Ctrl+Z"}, {"Redo", "&Redo", "Ctrl+Shift+Z"}, {"Separator4", "-", ""},
                {"ShiftLater", "Shift Lyrics &Later", "Ctrl+Shift+Right"},
                {"ShiftEarlier", "Shift Lyrics &Earlier", "Ctrl+Shift+Left"},
                {"NextSyllable", "Ne&xt Syllable", "Alt+Right"}, {"PreviousSyllable", "Pre&vious Syllable", "Alt+Left"},
                {"GoToBar", "Go to &Bar...", "Ctrl+G"},
                {"Separator6", "-", ""},
                {"LyricsText", "Lyrics &Text", "Ctrl+L"}, {"PlaceLyrics", "&Place Lyrics", ""},
                {"PlaceRestFromHere", "Place Re&st From Here", "Ctrl+Shift+P"},
                {"ClearLyricsFromHere", "Clear Lyrics &From Here", ""},
                {"TapLyrics", "&Tap Lyrics", "F7"}, {"PlayFromCurrent", "Play from &Current Slot", "F6"}}},
        {"ViewMenu", "&View",
            {{"ZoomIn", "Zoom &In", "Ctrl+="}, {"ZoomOut", "Zoom &Out", "Ctrl+-"},
                {"ActualSize", "&Actual Size", "Ctrl+0"}, {"Separator9", "-", ""},
                {"KaraokePreview", "&Karaoke Preview", "F8"}, {"Problems", "&Problems", "F9"}}},
        {"OptionsMenu", "&Options",
            {{"TransposeUp", "Transpose &Up One Octave", "Ctrl+U"},
                {"TransposeDown", "Transpose &Down One Octave", "Ctrl+D"}, {"Separator2", "-", ""},
                {"TrackView", "&Tracks", "Ctrl+T"}, {"Separator3", "-", ""},
                {"RefreshWindow", "&Refresh Window", "Ctrl+R"}, {"JumpOption", "&Jump to Next Note", "Ctrl+J"},
                {"LyricEvents", "Also Write &Lyric Events", ""}, {"Separator8", "-", ""}, {"Speed", "S&peed", ""},
                {"Key", "&Key", ""}, {"GuideMelody", "&Guide Melody", ""}, {"TapOffset", "Tap &Offset...", ""},
                {"Separator7", "-", ""}, {"TextEncoding", "Text &Encoding", ""}}},
        {"SongMenu", "&Song",
            {{"TransposeNotes", "&Transpose Notes...", ""}, {"ConvertTexts", "Con&vert Texts to Encoding...", ""}}},
        {"KARInfoMenu", "&KAR Info", {{"FileInfo", "&File Info", "Ctrl+F"}, {"SongInfo", "&Song Info", "Ctrl+I"}}},
    };
    const QList<QAction*> menus = window->menuBar()->actions();
    // The sizes are asserted before the loop because the loop indexes both lists with the same
    // counter. The items of each menu are guarded in the same way further down.
    ASSERT_EQ(menus.size(), std::size(expected));
    for (std::size_t m = 0; m < std::size(expected); ++m) {
        QMenu* menu = menus[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), expected[m].name);
        EXPECT_EQ(menu->title(), expected[m].caption);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].items.size())) << expected[m].name.toStdString();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item& want = expected[m].items[static_cast<std::size_t>(i)];
            SCOPED_TRACE(want.name.toStdString());
            EXPECT_EQ(items[i]->objectName(), want.name);
            EXPECT_EQ(items[i]->isSeparator(), want.caption == "-");
            // A separator is told by its flag and the "-" in the table is only a sign for it, so
            // its text is not compared.
            if (!items[i]->isSeparator()) {
                EXPECT_EQ(items[i]->text(), want.caption);
            }
            // PortableText spells keys as "Ctrl+O" on each platform, while the native form differs
            // on macOS. An item without a shortcut gives an empty string, as the table has it.
            EXPECT_EQ(items[i]->shortcut().toString(QKeySequence::PortableText), want.shortcut);
            // menuItem() must return the very same action that stands in the menu, separators
            // included. The other tests rely on this when they trigger items by name.
            EXPECT_EQ(window->menuItem(want.name.toStdString()), items[i]);
        }
    }
    // shortcut() in the loop above gives only the first key of an action. These three items have a
    // second one, so their full lists are compared here, in order.
    EXPECT_EQ(window->menuItem("Redo")->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    EXPECT_EQ(window->menuItem("SaveKAR")->shortcuts(),
        (QList<QKeySequence>{QKeySequence("Ctrl+Shift+S"), QKeySequence("Ctrl+A")}));
    EXPECT_EQ(window->menuItem("ZoomIn")->shortcuts(),
        (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)}));
}

// trigger() on a checkable action first flips its check mark and then emits the signal, the same
// path as a click in the menu. Two triggers must bring the option back to where it started.
TEST_F(MainWindowTest, JumpToNextNoteIsCheckedAtStartAndFlips)
{
    EXPECT_TRUE(item("JumpOption")->isCheckable());
    EXPECT_TRUE(window->jumpToNextNote());
    item("JumpOption")->trigger();
    EXPECT_FALSE(window->jumpToNextNote());
    item("JumpOption")->trigger();
    EXPECT_TRUE(window->jumpToNextNote());
}

// Each shortcut is pressed with each control focused, since a control may claim a key for itself
// before the window sees it; a line edit does so with its editing keys.
TEST_F(MainWindowTest, ShortcutsActWhateverControlHasTheFocus)
{
    openTestSong(); // so that the transport's buttons can take the focus
    showActive();
    // Commands that open the window's own dialogs are left out and have a test of their own,
    // because a modal dialog has to be closed from within.
    const char* shortcutItems[][2] = {
        {"LoadMID", "Ctrl+M"}, {"LoadKAR", "Ctrl+K"}, {"SaveKAR", "Ctrl+Shift+S"}, {"Save", "Ctrl+S"},
        {"TransposeUp", "Ctrl+U"}, {"TransposeDown", "Ctrl+D"}, {"RefreshWindow", "Ctrl+R"},
        {"JumpOption", "Ctrl+J"}, {"Open", "Ctrl+O"}, {"ZoomIn", "Ctrl+="}, {"ZoomOut", "Ctrl+-"},
        {"ActualSize", "Ctrl+0"},
    };
    QWidget* focusables[] = {window->picture(), window->scrollBar(), window->lyricBox(),
        window->addLyricButton(), window->clearLyricButton(),
        static_cast<ui::TransportControl*>(window->transport())->rewindButton()};
    for (QWidget* focus : focusables) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        // A disabled widget silently refuses the focus. Without this check the keys could be tried
        // against the wrong control and the test would still pass.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        for (const auto& [name, keys] : shortcutItems) {
            SCOPED_TRACE(name);
            // The spy is made anew for each key, so its count starts at 0. The commands really
            // run: transposing up is followed by transposing down, so the octave shift is back
            // where it was after each control.
            QSignalSpy triggered(item(name), &QAction::triggered);
            // The sequence is taken apart into key and modifiers because keyClick() wants them
            // separately. Element 0 is the first and here the only key press in the sequence.
            const QKeyCombination key = QKeySequence(QString::fromLatin1(keys))[0];
            QTest::keyClick(focus, key.key(), key.keyboardModifiers());
            EXPECT_EQ(triggered.count(), 1);
        }
    }
}

// The lyric box is the hard case, since it is the control that takes typed keys for itself.
TEST_F(MainWindowTest, DialogShortcutsOpenTheirDialogsFromTheLyricBox)
{
    const struct {
        Qt::Key key;
        QDialog* dialog;
    } cases[] = {
        {Qt::Key_T, &window->tracksDialog()},
        {Qt::Key_F, &window->fileInfoDialog()},
        {Qt::Key_I, &window->songInfoDialog()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        showActive(); // the offscreen platform leaves no window active when a dialog closes
        window->lyricBox()->setFocus();
        // The first function opens the dialog and the second runs while it is up and closes it.
        // Without that close the modal dialog would stay open and the test could not go on.
        whileModal(*c.dialog, [&] { QTest::keyClick(window->lyricBox(), c.key, Qt::ControlModifier); },
            [&] { c.dialog->close(); });
    }
}

// Ctrl+A is Save As, except in a box of text, where it selects the text.
TEST_F(MainWindowTest, CtrlASelectsAllInATextBoxAndIsSaveAsElsewhere)
{
    openTestSong();
    showActive();
    // The lyrics panel has to be opened first, because its text box can only take the focus while
    // it is visible.
    window->menuItem("LyricsText")->trigger();
    window->lyricsPanel().textBox()->setPlainText(QStringLiteral("Green-sleeves"));
    // The keys are sent straight to the box, so it needs no focus yet. "la" is typed but not added
    // to the song.
    QTest::keyClicks(window->lyricBox(), "la");
    const struct {
        QWidget* focus;
        bool textBox;
    } cases[] = {
        {window->lyricBox(), true},
        {window->lyricsPanel().textBox(), true},
        {window->picture(), false},
        {window->scrollBar(), false},
        {window->addLyricButton(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString());
        // Both selections are cleared before each case. Otherwise the selection from an earlier
        // case would still be there and would pass for the work of this key press.
        window->lyricBox()->deselect();
        window->lyricsPanel().textBox()->moveCursor(QTextCursor::End);
        c.focus->setFocus();
        QSignalSpy saveAs(item("SaveKAR"), &QAction::triggered);
        QTest::keyClick(c.focus, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(saveAs.count(), c.textBox ? 0 : 1);
        if (c.focus == window->lyricBox()) {
            EXPECT_EQ(window->lyricBox()->selectedText(), "la");
        }
        if (c.focus == window->lyricsPanel().textBox()) {
            EXPECT_EQ(window->lyricsPanel().textBox()->textCursor().selectedText(), "Green-sleeves");
        }
    }
    // In the later cases the box still holds text while another control has the focus, so this
    // also shows that none of the presses changed it.
    EXPECT_EQ(window->lyricBox()->text(), "la");
}

// In a line edit Ctrl+X normally means Cut. All the text is selected first, so a cut would leave
// the box empty and be noticed.
TEST_F(MainWindowTest, CtrlXInTheLyricBoxEndsTheProgramAndLeavesTheTextAlone)
{
    showActive();
    window->lyricBox()->setFocus();
    QTest::keyClicks(window->lyricBox(), "la");
    window->lyricBox()->selectAll();
    // The record is emptied so that the exact comparison below sees only what the key press sent
    // to the player.
    player.clearCommands();
    QTest::keyClick(window->lyricBox(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(player.commandNames(), QStringList{"Close"});
    EXPECT_EQ(window->lyricBox()->text(), "la") << "not cut";
}

TEST_F(MainWindowTest, ClosingTheWindowOrExitClosesThePlayer)
{
    // Both ways of leaving must do the same, so they run through one body on the same window. The
    // second round opens the song again because the first one closed the player, and shows the
    // window again because it was hidden.
    for (bool byMenu : {false, true}) {
        openTestSong();
        showActive();
        player.clearCommands();
        if (byMenu)
            item("Exit")->trigger();
        else
            window->close();
        EXPECT_FALSE(window->isVisible());
        // The comparison is with the whole list: Close must be sent once, with no other command
        // before or after it.
        EXPECT_EQ(player.commandNames(), QStringList{"Close"});
        EXPECT_FALSE(player.Playable());
    }
}

TEST_F(MainWindowTest, TabVisitsTheControlsInTheFormsOrderFromTheScoreView)
{
    // The song has to be open, as the transport's buttons can't take the focus without one.
    openTestSong();
    showActive();
    EXPECT_EQ(QApplication::focusWidget(), window->picture()) << "the score view has the focus at start";
    auto* transport = static_cast<ui::TransportControl*>(window->transport());
    // Stopped: Rewind, Play and Play from Current Slot can be pressed, Stop cannot, so Tab
    // passes over it.
    const QWidget* order[] = {window->scrollBar(), window->lyricBox(), transport->rewindButton(),
        transport->playButton(), transport->playFromCurrentButton(), window->addLyricButton(), window->clearLyricButton(), window->picture()};
    // Each Tab goes to the widget that has the focus now, so the walk follows the real chain. It
    // starts at the score view and the last entry is the score view again, which shows that the
    // chain closes.
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << "expected " << next->objectName().toStdString() << ", got "
                                                     << QApplication::focusWidget()->objectName().toStdString();
    }
}

// In Qt it is QDialog that presses the default button on Enter. A main window doesn't do so by
// itself, so this behaviour depends on the program's own handling. The main Return key and the
// keypad's Enter are different key codes, and both are tried.
TEST_F(MainWindowTest, EnterPressesAddLyricExceptOnAnotherButton)
{
    showActive();
    QSignalSpy addLyric(window->addLyricButton(), &QPushButton::clicked);
    QSignalSpy clearLyric(window->clearLyricButton(), &QPushButton::clicked);
    window->lyricBox()->setFocus();
    QTest::keyClick(window->lyricBox(), Qt::Key_Return);
    EXPECT_EQ(addLyric.count(), 1);
    window->picture()->setFocus();
    QTest::keyClick(window->picture(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(addLyric.count(), 2);
    window->clearLyricButton()->setFocus();
    QTest::keyClick(window->clearLyricButton(), Qt::Key_Return);
    // The spies count over the whole test. The count staying at 2 shows that Enter on the other
    // button pressed that button alone.
    EXPECT_EQ(addLyric.count(), 2);
    EXPECT_EQ(clearLyric.count(), 1);
}

TEST_F(MainWindowTest, StartDrawsTheEmptyStavesAndShowingRedrawsThePage)
{
    EXPECT_EQ(staffSegments(), kStaffSegments) << "DrawStaff at load";
    EXPECT_EQ(canvas.printsWith("\"&\"").size(), 1u);
    EXPECT_EQ(canvas.printsWith("\"?\"").size(), 1u);
    // forget() empties the record, so that what follows can only come from the window being shown.
    // The first line must then be "clear": a page is wiped before it is drawn.
    canvas.forget();
    showActive();
    ASSERT_FALSE(canvas.lines().empty()) << "the window's paint redraws the page";
    EXPECT_EQ(canvas.lines().front(), "clear");
    EXPECT_EQ(staffSegments(), kStaffSegments);
    EXPECT_TRUE(notePrints().empty());
}

TEST_F(MainWindowTest, RefreshWindowRedrawsThePageWithTheCurrentSlotMark)
{
    openTestSong();
    // Current() gives a reference, so this changes the model without telling the window. The mark
    // appears only because the refresh reads the current slot again.
    song.Current() = 3;
    canvas.forget();
    item("RefreshWindow")->trigger();
    EXPECT_EQ(canvas.lines().front(), "clear");
    EXPECT_EQ(staffSegments(), kStaffSegments);
    EXPECT_EQ(notePrints().size(), 3u) << "C4, E4 and C3 on the first page";
    EXPECT_EQ(canvas.printsWith("\"Green\"").size(), 1u);
    // Slots are 500 twips apart and slot 0 stands at 600, so slot 3 is at 600 + 3 * 500 = 2100.
    // The red print comes on top of the black one, which is why all three notes are still counted
    // above.
    EXPECT_EQ(canvas.printsWith("print 2100 1100 \" q\" c12 music").size(), 1u) << "slot 3 in red";
}

TEST_F(MainWindowTest, TheScrollHandlerRedrawsThePageAndSetsWherePlayStarts)
{
    openTestSong();
    // The current slot is set to 14 before scrolling to show that the two are separate: scrolling
    // moves where play starts, and the mark stays with slot 14.
    song.Current() = 14;
    canvas.forget();
    window->scrollBar()->setValue(12);
    EXPECT_EQ(player.From(), 12);
    EXPECT_EQ(canvas.lines().front(), "clear");
    EXPECT_EQ(staffSegments(), kStaffSegments);
    // G4 and C3 at slot 14 sit in the third column; "sleeves" under them.
    EXPECT_EQ(canvas.printsWith("print 1600 950 \" q\" c0").size(), 1u);
    EXPECT_EQ(canvas.printsWith("print 1600 1810 \" q\" c0").size(), 1u);
    EXPECT_EQ(canvas.printsWith("print 1600 3500 \"sleeves\" c0").size(), 1u);
    EXPECT_EQ(canvas.printsWith("print 1600 950 \" q\" c12").size(), 1u) << "the current slot in red";

    canvas.forget();
    // Qt emits the change signal only when the value differs, so no redraw can be expected here.
    window->scrollBar()->setValue(12);
    EXPECT_TRUE(canvas.lines().empty()) << "the value it already has raises nothing";

    // Off the page's first 13 columns the mark is not drawn.
    window->scrollBar()->setValue(1);
    EXPECT_EQ(player.From(), 1);
    EXPECT_FALSE(redMarkDrawn());
    EXPECT_TRUE(lyricsDrawn());
}

// The bar already has a range that reaches 5 before any song is loaded, so the handler can run
// with nothing to draw and must cope with that.
TEST_F(MainWindowTest, BeforeAnyLoadScrollingDrawsTheEmptyStavesAndSetsFrom)
{
    canvas.forget();
    window->scrollBar()->setValue(5);
    EXPECT_EQ(player.From(), 5);
    EXPECT_EQ(canvas.lines().front(), "clear");
    EXPECT_EQ(staffSegments(), kStaffSegments);
    EXPECT_TRUE(notePrints().empty());
    EXPECT_FALSE(lyricsDrawn());
}

TEST_F(MainWindowTest, ScrollBarKeysAndClicksMoveToLaterSlotsToTheRight)
{
    openTestSong();
    showActive();
    QScrollBar* bar = window->scrollBar();
    bar->setFocus();
    // The steps build on each other, each starting from the value the one before left. Moving or
    // removing one changes the values expected after it.
    const struct {
        const char* what;
        std::function<void()> act;
        int value;
    } steps[] = {
        {"Right", [&] { QTest::keyClick(bar, Qt::Key_Right); }, 1},
        {"Right", [&] { QTest::keyClick(bar, Qt::Key_Right); }, 2},
        {"Left", [&] { QTest::keyClick(bar, Qt::Key_Left); }, 1},
        {"End", [&] { QTest::keyClick(bar, Qt::Key_End); }, 40},
        {"Home", [&] { QTest::keyClick(bar, Qt::Key_Home); }, 0},
        {"right arrow", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, [&] {
             QStyleOptionSlider option;
             option.initFrom(bar);
             option.orientation = Qt::Horizontal;
             option.minimum = bar->minimum();
             option.maximum = bar->maximum();
             option.sliderPosition = bar->sliderPosition();
             option.sliderValue = bar->value();
             option.singleStep = bar->singleStep();
             option.pageStep = bar->pageStep();
             option.subControls = QStyle::SC_All;
             return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).center();
         }()); }, 1},
        {"trough right of the thumb", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2)); }, 13},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(bar->value(), step.value);
        EXPECT_EQ(player.From(), step.value);
    }
}

// With the slider held down, its position becomes the value at once only while tracking is on.
// With tracking off the page would stand still until the thumb is released, and both the loop and
// the release check would fail.
TEST_F(MainWindowTest, DraggingTheThumbRedrawsEachPageItPasses)
{
    openTestSong();
    QScrollBar* bar = window->scrollBar();
    bar->setSliderDown(true);
    for (int position : {3, 9, 17, 24}) {
        SCOPED_TRACE(position);
        canvas.forget();
        bar->setSliderPosition(position);
        // Exactly one "clear" means one redraw for each position. The window isn't shown in this
        // test, so no paint event can add another.
        EXPECT_EQ(std::count(canvas.lines().begin(), canvas.lines().end(), "clear"), 1);
        EXPECT_EQ(player.From(), position);
    }
    canvas.forget();
    bar->setSliderDown(false);
    EXPECT_TRUE(canvas.lines().empty()) << "letting go where it is changes nothing";
    EXPECT_EQ(player.From(), 24);
}

TEST_F(MainWindowTest, SetUpScrollBarSpansTheSongAndTurnsPagesBy12)
{
    openTestSong();
    // The bar is moved away from 0 first. The reset to 0 is then a real change that raises the
    // signal, and the start of play goes from 30 back to 0.
    window->scrollBar()->setValue(30);
    player.setSongFacts("short.mid", 20);
    player.setFileName("short.mid");
    player.Open();
    window->page().setUpScrollBar(20);
    QScrollBar* bar = window->scrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 20);
    EXPECT_EQ(bar->singleStep(), 1);
    EXPECT_EQ(bar->pageStep(), 12);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(player.From(), 0) << "the change handler ran";

    // The scroll bar counts in int: a longer song scrolls as far as slot INT_MAX.
    window->page().setUpScrollBar(Slot{1} << 40);
    EXPECT_EQ(bar->maximum(), std::numeric_limits<int>::max());
}

TEST_F(MainWindowTest, TransposeRedrawsTheNotesOnlyAndTwiceUpAndDownReturns)
{
    openTestSong();
    // A full refresh sets the picture to compare with. Later redraws by transposing must give the
    // same notes at the same places.
    item("RefreshWindow")->trigger();
    const std::vector<std::string> original = notePrints();
    ASSERT_EQ(original.size(), 3u);

    canvas.forget();
    item("TransposeUp")->trigger();
    // The sign runs against the name: up makes OctaveShift smaller and down makes it larger.
    EXPECT_EQ(song.OctaveShift, -1);
    EXPECT_EQ(canvas.lines().front(), "clear");
    EXPECT_EQ(staffSegments(), kStaffSegments);
    // One octave up, each note where the note an octave higher is drawn unshifted:
    // C4 as C5 (700), E4 as E5 (500), C3 as C4 (1100).
    EXPECT_EQ(canvas.printsWith("print 600 700 \" q\" c0").size(), 1u);
    EXPECT_EQ(canvas.printsWith("print 2100 500 \" q\" c0").size(), 1u);
    EXPECT_EQ(canvas.printsWith("print 600 1100 \" q\" c0").size(), 1u);
    EXPECT_FALSE(lyricsDrawn());
    EXPECT_FALSE(redMarkDrawn());

    item("TransposeUp")->trigger();
    EXPECT_EQ(song.OctaveShift, -2);
    item("TransposeDown")->trigger();
    // The first step down leads from -2 to -1 and is not checked. The record is emptied after it,
    // so the comparison sees only the redraw that reaches 0.
    canvas.forget();
    item("TransposeDown")->trigger();
    EXPECT_EQ(song.OctaveShift, 0);
    EXPECT_EQ(notePrints(), original);
    EXPECT_FALSE(lyricsDrawn()) << "the lyrics come back at the next full redraw";

    canvas.forget();
    item("RefreshWindow")->trigger();
    EXPECT_TRUE(lyricsDrawn());
    EXPECT_TRUE(redMarkDrawn());
}

TEST_F(MainWindowTest, AfterADialogFromTheMenusThePageIsRedrawnWithoutTheMark)
{
    openTestSong();
    struct Case {
        const char* item;
        QDialog* dialog;
    };
    const Case cases[] = {
        {"TrackView", &window->tracksDialog()},
        {"FileInfo", &window->fileInfoDialog()},
        {"SongInfo", &window->songInfoDialog()},
    };
    // The order is fixed: the round with a song has to come first, because the second round
    // empties the lyric sheet and doesn't bring it back.
    for (bool open : {true, false}) {
        if (!open)
            song.Sheet = LyricSheet{}; // as before the first load
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.item) + (open ? " with a song" : " with nothing loaded"));
            canvas.forget();
            whileModal(*c.dialog, [&] { item(c.item)->trigger(); }, [&] {
                EXPECT_TRUE(c.dialog->isModal());
                c.dialog->close();
            });
            ASSERT_FALSE(canvas.lines().empty());
            EXPECT_EQ(canvas.lines().front(), "clear");
            EXPECT_EQ(staffSegments(), kStaffSegments);
            EXPECT_EQ(notePrints().size(), open ? 3u : 0u);
            EXPECT_EQ(lyricsDrawn(), open);
            // Current still points at a slot on the page, and a refresh would mark it. The redraw
            // after a dialog leaves the mark out, unlike Refresh Window.
            EXPECT_FALSE(redMarkDrawn());
        }
    }
}

// The accessors return references, so the dialogs exist before they are first opened. The window
// is shown first to prove that showing it doesn't bring them up as well.
TEST_F(MainWindowTest, DialogsAreLoadedHiddenWithTheWindow)
{
    showActive();
    EXPECT_EQ(window->tracksDialog().objectName(), "Form2");
    EXPECT_EQ(window->fileInfoDialog().objectName(), "Form3");
    EXPECT_EQ(window->songInfoDialog().objectName(), "Form4");
    EXPECT_FALSE(window->tracksDialog().isVisible());
    EXPECT_FALSE(window->fileInfoDialog().isVisible());
    EXPECT_FALSE(window->songInfoDialog().isVisible());
}

} // namespace
} // namespace tw::test
