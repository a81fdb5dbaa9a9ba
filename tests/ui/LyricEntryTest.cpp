// Lyric entry and slot selection through the window: the column under the mouse, the
// right button's selection and the left button's audition, Add Lyric with and without the
// jump to the next note (and its page turns), Clear Lyric, events with no song, and the
// lyric box's Windows-1252 check.
#include "UiTestSupport.h"

#include "support/RecordingCanvas.h"
#include "ui/InfoTextsDialog.h"
#include "ui/LyricEntry.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <random>

namespace tw::test {
namespace {

using ui::JumpEnd;
using ui::JumpToNextNote;
using ui::MainWindow;

// Add Lyric's jump as written: slot by slot, turning the page whenever the slot examined
// passes the page's last column.
JumpEnd walkSlotBySlot(const Song& song, Slot current, Slot f, Slot songLength, int pageSlots)
{
    do {
        ++current;
        if (f + (pageSlots - 1) < current)
            f = current - 2;
        for (int t = 1; t <= song.TrackCount; ++t)
            if (song.TrackVisibility(t) == kTrackShown && song.Tracks(t).Slots(current).Count() > 0)
                return {current, f};
    } while (current != songLength);
    return {current, f};
}

TEST(JumpToNextNote, EndsWhereTheSlotBySlotWalkEnds)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 60; ++round) {
        const Slot songLength = 1 + static_cast<Slot>(random() % 70);
        Song song;
        song.TrackCount = 1 + static_cast<int>(random() % 3);
        song.TrackList.assign(static_cast<std::size_t>(song.TrackCount), TrackRec{});
        song.TrackVisibilityList.assign(static_cast<std::size_t>(song.TrackCount), kTrackShown);
        const unsigned density = 2 + random() % 30; // one slot in `density` holds a note
        for (int t = 1; t <= song.TrackCount; ++t) {
            song.Tracks(t).createSlots(songLength);
            for (Slot s = 0; s <= songLength; ++s)
                if (random() % density == 0)
                    song.Tracks(t).addNote(s, NoteRec{96, 0x90, 60});
            song.TrackVisibility(t) = random() % 3 == 0 ? kTrackHidden : kTrackShown;
        }
        // The window's starting size, the narrowest page and a wide one.
        const int pageSlots = std::array{14, 3, 23}[static_cast<std::size_t>(round % 3)];
        for (Slot current = 0; current < songLength; ++current) {
            for (Slot f = 0; f <= songLength; ++f) {
                const JumpEnd walked = walkSlotBySlot(song, current, f, songLength, pageSlots);
                const JumpEnd jumped = JumpToNextNote(song, current, f, songLength, pageSlots);
                ASSERT_EQ(jumped.current, walked.current)
                    << "round " << round << " from " << current << " page " << f << " of " << pageSlots;
                ASSERT_EQ(jumped.firstVisible, walked.firstVisible)
                    << "round " << round << " from " << current << " page " << f << " of " << pageSlots;
            }
        }
    }
}

TEST(JumpToNextNote, ReachesANoteATrillionSlotsAwayDirectly)
{
    // A walk slot by slot would examine every slot on the way.
    constexpr Slot kLength = Slot{1} << 40;
    Song song;
    song.TrackCount = 1;
    song.TrackList.assign(1, TrackRec{});
    song.TrackVisibilityList.assign(1, kTrackShown);
    song.Tracks(1).createSlots(kLength);
    song.Tracks(1).addNote(kLength - 5, NoteRec{96, 0x90, 60});
    const JumpEnd end = JumpToNextNote(song, 0, 0, kLength, 14);
    EXPECT_EQ(end.current, kLength - 5);
    // Pages turned by 12 from slot 0, the last one when the note was at most 11 slots
    // past the third column.
    EXPECT_EQ(end.firstVisible % 12, 0);
    EXPECT_GE(end.current - end.firstVisible, 2);
    EXPECT_LE(end.current - end.firstVisible, 13);
}

class LyricEntryTest : public ::testing::Test {
protected:
    LyricEntryTest() { QApplication::setQuitOnLastWindowClosed(false); }

    // Track 1: C4 at 0, E4 at 3, G4 at 7, A#3 at 30. Track 2: C3 at 5 and 20. Slots 0..40,
    // lyrics "sev" at 7 and "x" at 3.
    void openTestSong()
    {
        openSong(song, player, {{{0, 60}, {3, 64}, {7, 67}, {30, 58}}, {{5, 48}, {20, 48}}}, 40);
        song.Lyrics().set(7, "sev");
        song.Lyrics().set(3, "x");
        window->page().setUpScrollBar(40);
        player.clearCommands();
        canvas.forget();
    }
    void scrollTo(int f)
    {
        window->scrollBar()->setValue(f);
        canvas.forget();
    }
    void pressEnter() { QTest::keyClick(window->lyricBox(), Qt::Key_Return); }
    void press(Qt::MouseButton button, double x) { emit window->picture()->mousePressed(button, x, 1000); }
    // The canvas lines drawn in `colour`, with the colour and font switches taken out.
    std::vector<std::string> printsIn(int colour) const { return canvas.printsWith(" c" + std::to_string(colour) + " "); }

    Song song;
    FakePlayer player;
    RecordingCanvas canvas;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(song, player, &canvas);
};

TEST_F(LyricEntryTest, RightButtonSelectsTheColumnUnderTheMouse)
{
    openTestSong();
    const struct {
        int f;
        double x;
        std::optional<Slot> selected; // nothing: the click changes nothing
    } cases[] = {
        {12, 101, 12}, {12, 600, 12}, {12, 1099, 12}, {12, 1100, 13}, {12, 7575, 25},
        {12, 100, 11}, // left of the first column: the slot before the page
        {0, 101, 0}, {0, 1100, 1},
        {0, 100, std::nullopt}, {0, -3000, std::nullopt}, // below slot 0
        {36, 2600, 40}, {36, 3100, std::nullopt},         // beyond the song's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page at " << c.f << ", x " << c.x);
        song.Current() = 3;
        window->lyricBox()->setText("typed");
        scrollTo(c.f);
        press(Qt::RightButton, c.x);
        if (c.selected) {
            EXPECT_EQ(song.Current(), *c.selected);
            EXPECT_EQ(window->lyricBox()->text(), QString::fromStdString(song.Lyrics()(*c.selected)));
        } else {
            EXPECT_EQ(song.Current(), 3);
            EXPECT_EQ(window->lyricBox()->text(), "typed");
            EXPECT_TRUE(canvas.lines().empty());
        }
        EXPECT_TRUE(player.commands().empty());
    }
}

TEST_F(LyricEntryTest, SelectingMovesTheRedMark)
{
    openTestSong();
    song.Current() = 3;
    press(Qt::RightButton, 600 + 500 * 7);
    EXPECT_EQ(canvas.lines(), (std::vector<std::string>{
        // slot 3 back in black, its lyric with it
        "print 2100 1100 \" q\" c0 music", "font lyric", "print 2100 3500 \"x\" c0 lyric", "font music",
        // slot 7 in red
        "color 12", "print 4100 950 \" q\" c12 music", "font lyric", "print 4100 3500 \"sev\" c12 lyric", "font music",
        "color 0"}));
    EXPECT_EQ(window->lyricBox()->text(), "sev");

    // A mark off the page is left alone.
    scrollTo(12);
    press(Qt::RightButton, 600 + 500 * 8);
    EXPECT_EQ(song.Current(), 20);
    EXPECT_TRUE(printsIn(0).empty());
    EXPECT_EQ(printsIn(12), (std::vector<std::string>{"print 4600 1810 \" q\" c12 music", "print 4600 3500 \"\" c12 lyric"}));
}

TEST_F(LyricEntryTest, ARealClickOnTheScoreViewReachesTheCommands)
{
    openTestSong();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Slot 7's column at x = 4100 twips; 15 twips to a pixel.
    QTest::mouseClick(window->picture(), Qt::RightButton, {}, QPoint(4110 / 15, 60));
    EXPECT_EQ(song.Current(), 7);
    QTest::mouseClick(window->picture(), Qt::LeftButton, {}, QPoint(2100 / 15, 60));
    ASSERT_EQ(player.commandNames(), QStringList{"Play"});
    EXPECT_EQ(player.commands()[0].from, 3);
}

// Add Lyric stores the box's text and moves the current slot: with the jump, to the next
// slot where a shown track has a note, turning the page as the slot-by-slot walk would.
TEST_F(LyricEntryTest, AddLyricMovesOnByTheJumpRule)
{
    const struct {
        const char* name;
        bool jump;
        bool hideTrack2;
        Slot from;
        int page;
        Slot to;
        int pageAfter;
    } cases[] = {
        {"to the next note", true, false, 0, 0, 3, 0},
        {"a hidden track's note passed over", true, true, 3, 0, 7, 0},
        {"the same note shown", true, false, 3, 0, 5, 0},
        {"one page turn: the slot examined in the third column", true, false, 7, 0, 20, 12},
        {"a page turn every 12 slots", true, true, 7, 0, 30, 24},
        {"from a current slot beyond the page", true, true, 20, 0, 30, 19},
        {"no further note: the end of the song", true, false, 30, 24, 40, 36},
        {"at the end the current slot stays", true, false, 40, 36, 40, 36},
        {"jump off: one slot, onto an empty one", false, false, 3, 0, 4, 0},
        {"jump off from the last column: off the page, no scroll", false, false, 13, 0, 14, 0},
        {"jump off at the end stays", false, false, 40, 36, 40, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openTestSong();
        window->menuItem("JumpOption")->setChecked(c.jump);
        song.TrackVisibility(2) = c.hideTrack2 ? kTrackHidden : kTrackShown;
        scrollTo(c.page);
        song.Current() = c.from;
        window->lyricBox()->setText("la");
        pressEnter();
        EXPECT_EQ(song.Lyrics()(c.from), "la");
        EXPECT_EQ(song.Current(), c.to);
        EXPECT_EQ(window->scrollBar()->value(), c.pageAfter);
        EXPECT_EQ(window->lyricBox()->text(), QString::fromStdString(song.Lyrics()(c.to)));
        EXPECT_EQ(canvas.lines().end()[-1], "color 0");
    }
}

TEST_F(LyricEntryTest, AddLyricErasesInWhiteRedrawsInBlackAndMarksTheNextSlotRed)
{
    openTestSong();
    window->lyricBox()->setText("Green");
    window->addLyricButton()->click();
    EXPECT_EQ(canvas.lines(), (std::vector<std::string>{
        "color 15", "print 600 1100 \" q\" c15 music", "font lyric", "print 600 3500 \"\" c15 lyric",
        "font music",
        "color 0", "print 600 1100 \" q\" c0 music", "font lyric",
        "print 600 3500 \"Green\" c0 lyric", "font music",
        "color 12", "print 2100 1100 \" q\" c12 music", "font lyric", "print 2100 3500 \"x\" c12 lyric",
        "font music", "color 0"}));
    EXPECT_EQ(window->lyricBox()->text(), "x");
}

// Two page turns in one jump: the page is drawn once, at its end, with no red mark left
// on the slots passed over.
TEST_F(LyricEntryTest, AJumpOverPagesRedrawsOnceWithNoStrayMarks)
{
    openTestSong();
    song.TrackVisibility(2) = kTrackHidden;
    song.Current() = 7;
    pressEnter();
    ASSERT_EQ(song.Current(), 30);
    EXPECT_EQ(std::count(canvas.lines().begin(), canvas.lines().end(), "clear"), 1);
    EXPECT_EQ(player.From(), 24) << "the scroll handler ran";
    for (const std::string& red : printsIn(12))
        EXPECT_TRUE(red.starts_with("print 3600 ")) << red; // (30 - 24) * 500 + 600
}

// A syllable wider than its column pushes its neighbour's down a line: the page is drawn
// anew rather than leaving the neighbour's old ink under the new syllable; clearing it
// brings the neighbour back up.
TEST_F(LyricEntryTest, ASyllableThatCrowdsItsNeighbourDrawsThePageAnew)
{
    openTestSong();
    const auto sincePageDrawn = [this] {
        const auto clear = std::find(canvas.lines().rbegin(), canvas.lines().rend(), "clear");
        EXPECT_NE(clear, canvas.lines().rend()) << "the page was not drawn anew";
        std::vector<std::string> prints;
        for (auto line = clear.base(); line != canvas.lines().end(); ++line)
            if (line->find("\"x\"") != std::string::npos)
                prints.push_back(line->substr(0, line->find(" c")));
        return prints;
    };
    const std::string down = "print 2100 " + std::to_string(3500 + score::kLyricLineHeight) + " \"x\"";
    song.Current() = 2;
    window->lyricBox()->setText("wonderful"); // 900 twips from 1600, past slot 3's column at 2100
    window->addLyricButton()->click();
    ASSERT_EQ(song.Lyrics()(2), "wonderful");
    const std::vector<std::string> crowded = sincePageDrawn();
    ASSERT_FALSE(crowded.empty());
    for (const std::string& x : crowded)
        EXPECT_EQ(x, down);

    canvas.forget();
    song.Current() = 2;
    window->clearLyricButton()->click();
    ASSERT_EQ(song.Lyrics()(2), "");
    const std::vector<std::string> cleared = sincePageDrawn();
    ASSERT_FALSE(cleared.empty());
    for (const std::string& x : cleared)
        EXPECT_EQ(x, "print 2100 3500 \"x\"");
}

TEST_F(LyricEntryTest, ClearLyricEmptiesTheCurrentSlot)
{
    openTestSong();
    song.Current() = 3;
    window->lyricBox()->setText("x");
    window->clearLyricButton()->click();
    EXPECT_EQ(canvas.lines(), (std::vector<std::string>{
        "color 15", "print 2100 1100 \" q\" c15 music", "font lyric", "print 2100 3500 \"x\" c15 lyric", "font music",
        "color 12", "print 2100 1100 \" q\" c12 music", "font lyric", "print 2100 3500 \"\" c12 lyric", "font music",
        "color 0"}));
    EXPECT_EQ(song.Lyrics()(3), "");
    EXPECT_EQ(window->lyricBox()->text(), "");
    EXPECT_EQ(song.Current(), 3);
}

// The left button plays two slots from the column, green while they play; the window goes
// on meanwhile. When the play ends the player is put back to play the page to the end and
// the slot back in black.
TEST_F(LyricEntryTest, AuditionPlaysTwoSlotsInGreenThenRestores)
{
    for (const bool markOnPage : {true, false}) {
        SCOPED_TRACE(markOnPage ? "current slot on the page" : "current slot off the page");
        openTestSong();
        song.Current() = markOnPage ? 3 : 30;
        std::vector<std::string> drawnBeforePlay;
        auto connection = QObject::connect(&player, &SequencerPlayer::deviceModeChanged, [&](int mode) {
            if (mode == kModePlaying)
                drawnBeforePlay = canvas.lines();
        });
        press(Qt::LeftButton, 600 + 500 * 5);
        QObject::disconnect(connection);

        ASSERT_EQ(player.commandNames(), QStringList{"Play"});
        EXPECT_EQ(player.commands()[0].from, 5);
        EXPECT_EQ(player.commands()[0].to, 7);
        EXPECT_FALSE(player.commands()[0].wait) << "no waiting inside a nested event loop";
        EXPECT_EQ(player.DeviceMode(), kModePlaying);
        EXPECT_TRUE(window->lyricEntry().auditioning());
        EXPECT_EQ(canvas.lines(), drawnBeforePlay) << "green until the play ends";
        player.advanceTo(7);
        EXPECT_FALSE(window->lyricEntry().auditioning());
        EXPECT_EQ(player.From(), 0);
        EXPECT_EQ(player.To(), 40);

        EXPECT_EQ(drawnBeforePlay, (std::vector<std::string>{"color 10", "print 3100 1810 \" q\" c10 music",
                                       "font lyric", "print 3100 3500 \"\" c10 lyric", "font music", "color 0"}));
        std::vector<std::string> after(canvas.lines().begin() + static_cast<std::ptrdiff_t>(drawnBeforePlay.size()),
            canvas.lines().end());
        std::vector<std::string> expected{
            "print 3100 1810 \" q\" c0 music", "font lyric", "print 3100 3500 \"\" c0 lyric", "font music"};
        if (markOnPage)
            expected.insert(expected.end(), {"color 12", "print 2100 1100 \" q\" c12 music", "font lyric",
                                                "print 2100 3500 \"x\" c12 lyric", "font music", "color 0"});
        EXPECT_EQ(after, expected);
        EXPECT_EQ(song.Current(), markOnPage ? 3 : 30) << "an audition selects nothing";
    }
}

TEST_F(LyricEntryTest, AuditionFromALaterPageRestartsThePlayerThere)
{
    openTestSong();
    scrollTo(24);
    press(Qt::LeftButton, 600 + 500 * 6);
    ASSERT_EQ(player.commands().size(), 1u);
    EXPECT_EQ(player.commands()[0].from, 30);
    player.advanceTo(32);
    EXPECT_EQ(player.From(), 24);
}

// What would start other work ends an audition first: the player stops, From and To are put
// back and the slot is drawn in black again.
TEST_F(LyricEntryTest, ANewAuditionTheTransportOrExitStopsTheOnePlaying)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList commands;
    };
    const Case cases[] = {
        {"a new audition", [this] { press(Qt::LeftButton, 600 + 500 * 8); }, {"Play", "Stop", "Play"}},
        {"the transport's Play", [this] { player.pressPlay(); }, {"Play", "Stop", "Play"}},
        {"Exit", [this] { window->close(); }, {"Play", "Stop", "Close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTestSong();
        player.clearCommands();
        press(Qt::LeftButton, 600 + 500 * 5);
        ASSERT_TRUE(window->lyricEntry().auditioning());
        c.act();
        EXPECT_EQ(player.commandNames(), c.commands);
        if (c.commands.back() == "Play" && std::string(c.name) == "the transport's Play") {
            EXPECT_EQ(player.commands().back().from, 0) << "the transport plays the page, not the audition";
            EXPECT_EQ(player.commands().back().to, 40);
        }
        EXPECT_NE(std::find(canvas.lines().begin(), canvas.lines().end(), "print 3100 1810 \" q\" c0 music"),
            canvas.lines().end()) << "slot 5 back in black";
        player.Stop();
        window->show();
    }
}

TEST_F(LyricEntryTest, BeforeASongIsLoadedNothingChanges)
{
    window->lyricBox()->setText("typed");
    canvas.forget();
    press(Qt::RightButton, 1100);
    press(Qt::LeftButton, 1100);
    pressEnter();
    window->addLyricButton()->click();
    window->clearLyricButton()->click();
    EXPECT_TRUE(canvas.lines().empty());
    EXPECT_TRUE(player.commands().empty());
    EXPECT_FALSE(song.Lyrics().created());
    EXPECT_EQ(song.Current(), 0);
    EXPECT_EQ(window->lyricBox()->text(), "typed");
}

// A song the player cannot play is still edited: the right button selects, the left one,
// which would play, does nothing.
TEST_F(LyricEntryTest, WhileTheSongCannotPlayOnlySelectingActs)
{
    openTestSong();
    player.Close();
    player.clearCommands();
    canvas.forget();
    song.Current() = 3;
    press(Qt::LeftButton, 1100);
    EXPECT_EQ(song.Current(), 3);
    EXPECT_TRUE(canvas.lines().empty());
    press(Qt::RightButton, 1100);
    EXPECT_EQ(song.Current(), 1);
    EXPECT_TRUE(player.commands().empty());
}

TEST_F(LyricEntryTest, OnlyTheTwoButtonsAct)
{
    openTestSong();
    press(Qt::MiddleButton, 1100);
    press(Qt::BackButton, 1100);
    EXPECT_EQ(song.Current(), 0);
    EXPECT_TRUE(canvas.lines().empty());
    EXPECT_TRUE(player.commands().empty());
}

// Typing a character: the event a keyboard or an input method sends with its text.
void type(QWidget* box, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
}

// The lyric box takes what the song's encoding holds, and stores it in that encoding.
TEST_F(LyricEntryTest, TheLyricBoxTakesWhatTheSongsEncodingHolds)
{
    const struct {
        const char* encoding;
        const char* typed; // one character after another, UTF-8
        const char* kept;
        std::string stored;
        const char* refusal; // the status bar after the last refused character
    } cases[] = {
        {"windows-1252", "caf\u00E9\u20AC\u03A9\U0001F600!", "caf\u00E9\u20AC!", "caf\xE9\x80!",
            "\u201C\U0001F600\u201D cannot be typed here: the song's texts are Western (Windows-1252), which has "
            "no such character."},
        {"windows-1251", "\u0416\u00E9a", "\u0416a", "\xC6" "a",
            "\u201C\u00E9\u201D cannot be typed here: the song's texts are Cyrillic (Windows-1251), which has no "
            "such character."},
        {"UTF-8", "\u0416\u00E9\U0001F600", "\u0416\u00E9\U0001F600", "\xD0\x96\xC3\xA9\xF0\x9F\x98\x80", ""},
        {"Shift_JIS", "\u6B4C\u0416", "\u6B4C\u0416", "\x89\xCC\x84\x47", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        openTestSong();
        song.Encoding = c.encoding;
        window->statusBar()->clearMessage();
        QLineEdit* box = window->lyricBox();
        box->clear();
        const QString typed = QString::fromUtf8(c.typed);
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const qsizetype length = typed[i].isHighSurrogate() ? 2 : 1;
            type(box, typed.mid(i, length));
            i += length - 1;
        }
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf8(c.refusal));
        pressEnter();
        EXPECT_EQ(song.Lyrics()(0), c.stored);
    }
    // A paste with one character the encoding lacks is refused whole.
    song.Encoding = "windows-1252";
    window->lyricBox()->setText("ab");
    window->lyricBox()->insert(QString::fromUtf8("x\u0416"));
    EXPECT_EQ(window->lyricBox()->text(), "ab");
}

// A lyric's length byte counts bytes in the song's encoding: 255 of them.
TEST_F(LyricEntryTest, TheLyricBoxCountsBytesInTheSongsEncoding)
{
    openTestSong();
    song.Encoding = "UTF-8";
    QLineEdit* box = window->lyricBox();
    box->setText(QString(127, QChar(0x0416))); // 254 bytes
    EXPECT_EQ(box->text().size(), 127);
    type(box, QString(QChar(0x0416))); // 256 bytes: refused
    EXPECT_EQ(box->text().size(), 127);
    type(box, QStringLiteral("a")); // 255 bytes
    EXPECT_EQ(box->text().size(), 128);
}

// Options > Text Encoding reads the same bytes in another encoding at once.
TEST_F(LyricEntryTest, ChoosingAnEncodingRereadsTheSongsTexts)
{
    openTestSong();
    song.Lyrics().set(0, "\xC3\x87" "a");
    song.Current() = 0;
    window->menuItem("Encoding_UTF-8")->trigger();
    EXPECT_EQ(window->lyricBox()->text(), QString::fromUtf8("\u00C7a"));
    window->menuItem("Encoding_windows-1252")->trigger();
    EXPECT_EQ(window->lyricBox()->text(), QString::fromUtf8("\u00C3\u2021a"));
    EXPECT_TRUE(window->menuItem("Encoding_windows-1252")->isChecked());
    window->menuItem("Encoding_UTF-8")->trigger();
    EXPECT_EQ(song.Encoding, "UTF-8");
    EXPECT_EQ(window->lyricBox()->text(), QString::fromUtf8("\u00C7a"));
    EXPECT_EQ(song.Lyrics()(0), "\xC3\x87" "a") << "the bytes stay as they are";
    EXPECT_TRUE(window->menuItem("Encoding_UTF-8")->isChecked());
    EXPECT_FALSE(window->menuItem("Encoding_windows-1252")->isChecked());
}

TEST_F(LyricEntryTest, TheLyricBoxTakes255CharactersAndTheInformationBoxes253)
{
    QLineEdit* lyric = window->lyricBox();
    lyric->clear();
    for (int i = 0; i < 256; ++i)
        type(lyric, QString::fromUtf8("\u00E9"));
    EXPECT_EQ(lyric->text().size(), 255);

    for (QLineEdit* info : {window->fileInfoDialog().textBox(1), window->fileInfoDialog().textBox(2),
             window->songInfoDialog().textBox(1), window->songInfoDialog().textBox(2),
             window->songInfoDialog().textBox(3)}) {
        SCOPED_TRACE(info->objectName().toStdString());
        info->clear();
        for (int i = 0; i < 254; ++i)
            type(info, "a");
        EXPECT_EQ(info->text().size(), 253);
        info->clear();
        type(info, QString::fromUtf8("\u03A9"));
        EXPECT_EQ(info->text(), "") << "the same check as the lyric box";
    }
}

} // namespace
} // namespace tw::test
