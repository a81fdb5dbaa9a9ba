// The window following playback: the playing slot in green, the lyrics reached in the
// lyric box, the page turned at every twelfth slot (also after a late tick), rewind, stop,
// the end of a play, and ticks that arrive while a dialog is open. The fake player's clock
// steps slot by slot; one test plays a karaoke file through the FluidSynth player offline.
#include "UiTestSupport.h"

#include "playback/FluidSynthPlayer.h"
#include "support/MidiBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "ui/EditCommands.h"
#include "ui/ElidedLabel.h"
#include "ui/FileCommands.h"
#include "ui/LyricsPanel.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/TracksDialog.h"
#include "ui/TransportControl.h"

#include <QApplication>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tw::test {
namespace {

using ui::MainWindow;

// Every slot holds a C4 quarter note, drawn at y 1100.
std::string noteAt(int x, int colour)
{
    return "print " + std::to_string(x) + " 1100 \" q\" c" + std::to_string(colour) + " music";
}

int columnX(Slot s, Slot f)
{
    return static_cast<int>((s - f) * 500 + 600);
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

ui::TransportControl& transportOf(MainWindow& window)
{
    return *qobject_cast<ui::TransportControl*>(window.transport());
}

class PlaybackFollowingTest : public ::testing::Test {
protected:
    PlaybackFollowingTest() { QApplication::setQuitOnLastWindowClosed(false); }

    // One track with a C4 in every slot 0..songLength, the lyrics given, the first page shown.
    void openBusySong(Slot songLength, const std::map<Slot, std::string>& lyrics = {})
    {
        std::vector<PlacedNote> notes;
        for (Slot s = 0; s <= songLength; ++s)
            notes.push_back({s, 60, 0.25});
        openSong(song, player, {notes}, songLength);
        for (const auto& [slot, text] : lyrics)
            song.Lyrics().set(slot, text);
        window->page().setUpScrollBar(songLength);
        canvas.forget();
    }

    void pressPlay()
    {
        QToolButton* play = transportOf(*window).playButton();
        ASSERT_TRUE(play->isEnabled());
        play->click();
    }
    void pressStop() { transportOf(*window).stopButton()->click(); }
    void pressRewind() { transportOf(*window).rewindButton()->click(); }

    // Plays from the transport and steps the clock until the tick that sees `slot`.
    void playTo(Slot slot)
    {
        pressPlay();
        player.tick(); // the tick that sees the first slot of the play
        player.advanceTo(slot);
        ASSERT_EQ(player.PlayPosition(), slot);
    }

    Slot page() const { return window->scrollBar()->value(); }
    std::string box() const { return window->lyricBox()->text().toStdString(); }
    bool cleared() const { return contains(canvas.lines(), "clear"); }
    // The green notes (DrawSlot also prints the slot's lyric, empty or not).
    std::vector<std::string> greens() const { return canvas.printsWith(" c10 music"); }

    Song song;
    FakePlayer player;
    RecordingCanvas canvas;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(song, player, &canvas);
};

TEST_F(PlaybackFollowingTest, PlayingFromSlotZeroPaintsEachSlotGreenAndTurnsThePageEveryTwelveSlots)
{
    openBusySong(40);
    pressPlay();
    EXPECT_EQ(player.StatusInterval(), 1) << "Play switches the ticks on";
    for (Slot p = 0; p < 40; ++p) {
        SCOPED_TRACE("tick at slot " + std::to_string(p));
        canvas.forget();
        if (p == 0)
            player.tick();
        else
            player.step();
        ASSERT_EQ(player.PlayPosition(), p);
        const Slot f = p / 12 * 12;
        EXPECT_EQ(page(), f);
        EXPECT_EQ(player.From(), f) << "the page turn sets the next play's start";
        EXPECT_EQ(cleared(), p == 12 || p == 24 || p == 36) << "the page is redrawn only when it turns";
        // The playing slot in green, after the page: at a turn it goes over the page just drawn.
        EXPECT_EQ(greens(), std::vector<std::string>{noteAt(columnX(p, f), kLightGreen)});
        const std::vector<std::string>& lines = canvas.lines();
        const auto green = std::find(lines.begin(), lines.end(), noteAt(columnX(p, f), kLightGreen));
        if (cleared()) {
            EXPECT_LT(std::find(lines.begin(), lines.end(), "clear"), green);
        }
        EXPECT_EQ(canvas.lines().back(), "color 0");
    }
}

TEST_F(PlaybackFollowingTest, TheStatusBarFollowsThePlayingSlotAndComesBackToTheCurrentOne)
{
    openBusySong(40);
    window->showPosition();
    const QString atCurrent = window->positionLabel()->text();
    ASSERT_TRUE(atCurrent.startsWith("Slot 0 of 40")) << atCurrent.toStdString();
    playTo(3);
    EXPECT_TRUE(window->positionLabel()->text().startsWith("Slot 3 of 40")) << window->positionLabel()->text().toStdString();
    player.advanceTo(17);
    EXPECT_TRUE(window->positionLabel()->text().startsWith("Slot 17 of 40")) << window->positionLabel()->text().toStdString();
    pressStop();
    EXPECT_EQ(window->positionLabel()->text().toStdString(), atCurrent.toStdString());
}

TEST_F(PlaybackFollowingTest, ALyricReachedReplacesTheBoxAndSlotsWithoutLyricsLeaveTheLastOne)
{
    // "caf\xe9" is "café" in the song's Windows-1252.
    openBusySong(30, {{2, "Green"}, {3, "sleeves"}, {7, "was"}, {13, "all"}, {20, "caf\xe9"}});
    window->lyricBox()->setText("typed");
    const struct {
        Slot slot;
        const char* box; // UTF-8
    } expected[] = {
        {0, "typed"}, {1, "typed"}, {2, "Green"}, {3, "sleeves"}, {4, "sleeves"}, {6, "sleeves"}, {7, "was"},
        {12, "was"}, {13, "all"}, {19, "all"}, {20, "café"}, {29, "café"},
    };
    pressPlay();
    player.tick();
    for (const auto& e : expected) {
        player.advanceTo(e.slot);
        ASSERT_EQ(player.PlayPosition(), e.slot);
        EXPECT_EQ(box(), e.box) << "at slot " << e.slot;
    }
    // The lyric goes green with its slot.
    player.advanceTo(30);
    EXPECT_EQ(song.Lyrics()(20), "caf\xe9") << "the song keeps its bytes";
}

TEST_F(PlaybackFollowingTest, RewindShowsTheFirstPageAndStopsAPlayUnderWay)
{
    const struct {
        const char* name;
        Slot playTo;   // play from the transport until the tick at this slot; -1: no play
        Slot scrollTo; // then the user scrolls here (stopped cases)
        bool stops;
        bool redraws;
    } cases[] = {
        {"while playing on the second page", 15, 0, true, true},
        {"while playing on the first page", 5, 0, true, false},
        {"while stopped on a later page", -1, 24, false, true},
        {"while stopped on the first page", -1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openBusySong(40);
        if (c.playTo >= 0)
            playTo(c.playTo);
        else
            window->scrollBar()->setValue(static_cast<int>(c.scrollTo));
        const Slot f = page();
        player.clearCommands();
        canvas.forget();

        pressRewind();
        EXPECT_EQ(player.commandNames(), c.stops ? QStringList{"Stop"} : QStringList{});
        EXPECT_EQ(player.DeviceMode(), kModeStopped);
        EXPECT_EQ(player.StatusInterval(), 0) << "no more ticks";
        if (c.playTo >= 0) {
            EXPECT_EQ(player.PlayPosition(), c.playTo) << "the player's own rewind is cancelled";
        }
        EXPECT_EQ(page(), 0);
        EXPECT_EQ(player.From(), 0);
        // Slot 0 in black at its column on the page shown until then, then the first page.
        ASSERT_FALSE(canvas.prints().empty());
        EXPECT_EQ(canvas.prints().front(), noteAt(columnX(0, f), kBlack));
        EXPECT_EQ(cleared(), c.redraws);
        if (c.redraws) {
            ASSERT_FALSE(canvas.printsWith(" c12 ").empty());
            EXPECT_EQ(canvas.printsWith(" c12 ").front(), noteAt(600, kLightRed)) << "slot 0 is current";
        }

        const int ticks = player.statusTicks();
        player.step();
        EXPECT_EQ(player.statusTicks(), ticks) << "the clock raises nothing after the rewind";
        player.clearCommands();
        pressPlay();
        EXPECT_EQ(player.commands().back().from, 0) << "the next play starts at the first page";
        pressStop();
    }
}

TEST_F(PlaybackFollowingTest, StopSwitchesTheTicksOffAndRedrawsThePageWithoutTheGreenMarks)
{
    const struct {
        const char* name;
        Slot lateBy; // slots played after the last tick
        Slot page;
    } cases[] = {
        {"on time", 0, 12},
        {"with the ticks late past a page turn", 12, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openBusySong(40);
        playTo(14);
        player.skip(c.lateBy);
        canvas.forget();
        pressStop();
        EXPECT_EQ(player.StatusInterval(), 0);
        EXPECT_EQ(player.DeviceMode(), kModeStopped);
        EXPECT_EQ(page(), c.page) << "where playback got to";
        EXPECT_EQ(player.From(), c.page) << "the next play starts there";
        EXPECT_TRUE(cleared());
        EXPECT_TRUE(greens().empty());
    }
}

TEST_F(PlaybackFollowingTest, PlayingFromAPageThatStartsAtThirtyTurnsAtThirtySix)
{
    openBusySong(60);
    window->scrollBar()->setValue(30);
    ASSERT_EQ(player.From(), 30);
    pressPlay();
    for (Slot p = 30; p <= 37; ++p) {
        SCOPED_TRACE("tick at slot " + std::to_string(p));
        canvas.forget();
        if (p == 30)
            player.tick();
        else
            player.step();
        const Slot f = p < 36 ? 30 : 36;
        EXPECT_EQ(page(), f);
        EXPECT_EQ(cleared(), p == 36);
        EXPECT_EQ(greens(), std::vector<std::string>{noteAt(columnX(p, f), kLightGreen)});
    }
}

TEST_F(PlaybackFollowingTest, ALateTickTurnsToTheLastMultipleOfTwelveItPassed)
{
    const struct {
        const char* name;
        Slot onTimeTo; // ticks on time up to here
        Slot late;     // then the position moves on this far before the next tick
        Slot page;     // page shown after that tick
    } cases[] = {
        {"one multiple passed", 10, 3, 12},
        {"two multiples passed: the later one", 10, 16, 24},
        {"landing on a multiple", 11, 1, 12},
        {"landing on a multiple from far", 1, 23, 24},
        {"no multiple passed", 13, 9, 12},
        {"one multiple passed on a later page", 35, 4, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openBusySong(60);
        playTo(c.onTimeTo);
        player.skip(c.late);
        canvas.forget();
        player.tick();
        const Slot p = c.onTimeTo + c.late;
        ASSERT_EQ(player.PlayPosition(), p);
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(player.From(), c.page);
        EXPECT_EQ(greens(), std::vector<std::string>{noteAt(columnX(p, c.page), kLightGreen)})
            << "the playing slot stays on the view";

        // The ticks after it, on time again, turn only at multiples.
        canvas.forget();
        player.step();
        EXPECT_EQ(page(), (p + 1) % 12 == 0 ? p + 1 : c.page);
        pressStop();
    }
}

TEST_F(PlaybackFollowingTest, ATickWhileTheTracksDialogIsOpenFollowsBehindIt)
{
    openBusySong(40, {{12, "dia"}});
    playTo(11);
    ui::TracksDialog& dialog = window->tracksDialog();
    bool ticked = false;
    // whileModal runs this from a zero-time QTimer inside the dialog's own event loop,
    // where the player's timer delivers its ticks while the dialog is up.
    whileModal(dialog, [&] { window->editCommands().showTracks(); }, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        canvas.forget();
        player.step();
        ticked = true;
        EXPECT_EQ(page(), 12);
        EXPECT_TRUE(cleared());
        ASSERT_FALSE(greens().empty());
        EXPECT_EQ(greens().front(), noteAt(600, kLightGreen));
        EXPECT_EQ(box(), "dia");
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays up";
        dialog.findChild<QPushButton*>("Command3")->click(); // OK
    });
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(page(), 12) << "the dialog's redraw keeps the turned page";
    EXPECT_EQ(player.StatusInterval(), 1) << "still playing";
}

TEST_F(PlaybackFollowingTest, TheEndOfAPlayDrawsOverThePictureThenResyncRestoresThePage)
{
    const struct {
        const char* name;
        Slot current;
        std::map<Slot, std::string> lyrics;
        const char* boxAtStoppedTick;
        const char* boxAfterResync;
        bool redMark;
    } cases[] = {
        {"current slot on the page, no lyric at the end", 38, {{38, "cur"}, {39, "sung"}}, "cur", "cur", true},
        {"a lyric at the end", 38, {{38, "cur"}, {40, "end"}}, "end", "cur", true},
        {"current slot on another page", 3, {{3, "three"}, {39, "sung"}}, "three", "three", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openBusySong(40, c.lyrics);
        song.Current() = c.current;
        window->scrollBar()->setValue(36);
        playTo(39);

        // The window's handler runs first; what it left is taken as it returns.
        std::vector<std::string> stoppedTick;
        std::string boxAtStoppedTick;
        int intervalAtStoppedTick = -1;
        const auto taking = QObject::connect(&player, &SequencerPlayer::StatusTick, [&] {
            stoppedTick = canvas.lines();
            boxAtStoppedTick = box();
            intervalAtStoppedTick = player.StatusInterval();
        });
        canvas.forget();
        player.step(); // reaches slot 40, the end: the stopped tick, then PlayerResync
        QObject::disconnect(taking);
        ASSERT_EQ(player.DeviceMode(), kModeStopped);

        EXPECT_EQ(intervalAtStoppedTick, 0);
        EXPECT_FALSE(contains(stoppedTick, "clear")) << "the stopped tick draws over the picture";
        const auto staffSegments = std::count_if(stoppedTick.begin(), stoppedTick.end(),
            [](const std::string& line) { return line.find("\"=\"") != std::string::npos; });
        EXPECT_EQ(staffSegments, 44) << "22 segments a staff reach across the starting view";
        // DrawNotes(40): slot 40 in the first column, black; then slot 40 green in its own.
        EXPECT_TRUE(contains(stoppedTick, noteAt(600, kBlack)));
        EXPECT_TRUE(contains(stoppedTick, noteAt(columnX(40, 36), kLightGreen)));
        EXPECT_EQ(boxAtStoppedTick, c.boxAtStoppedTick);

        // PlayerResync: the page as a full redraw shows it.
        const auto resync = std::find(canvas.lines().begin() + static_cast<std::ptrdiff_t>(stoppedTick.size()),
            canvas.lines().end(), "clear");
        ASSERT_NE(resync, canvas.lines().end());
        const std::vector<std::string> after(resync, canvas.lines().end());
        EXPECT_TRUE(contains(after, noteAt(600, kBlack)));
        EXPECT_TRUE(contains(after, noteAt(columnX(40, 36), kBlack)));
        EXPECT_EQ(contains(after, noteAt(columnX(38, 36), kLightRed)), c.redMark);
        EXPECT_EQ(page(), 36);
        EXPECT_EQ(player.From(), 36);
        EXPECT_EQ(box(), c.boxAfterResync);
        EXPECT_EQ(player.StatusInterval(), 0);
    }
}

TEST_F(PlaybackFollowingTest, WithNothingLoadedTheHandlersDrawTheStavesAndReadNothing)
{
    window->lyricBox()->setText("kept");
    bool cancel = false;
    window->statusTick();
    window->playerResync();
    window->rewindPressed(cancel);
    window->playPressed();
    window->stopPressed();
    EXPECT_TRUE(cancel);
    EXPECT_EQ(box(), "kept");
    EXPECT_TRUE(canvas.printsWith(" q\"").empty());
    EXPECT_TRUE(player.commandNames().isEmpty());
}

TEST_F(PlaybackFollowingTest, APageTheScrollBarCannotShowIsNotTurnedTo)
{
    // A karaoke load whose text failed keeps the scroll bar of the song before.
    openBusySong(40);
    window->page().setUpScrollBar(20);
    canvas.forget();
    playTo(23);
    canvas.forget();
    player.step();
    EXPECT_EQ(page(), 12) << "no page 24 to turn to";
    EXPECT_TRUE(greens().empty()) << "the tick ends where the page could not turn";
    canvas.forget();
    player.step();
    EXPECT_EQ(greens(), std::vector<std::string>{noteAt(columnX(25, 12), kLightGreen)});
}

// ---- The FluidSynth player, rendered offline, through a whole karaoke file. ----

constexpr int kDivision = 96;
constexpr int kSlotTicks = kDivision / 4;
constexpr int kRate = 44'100;
constexpr int kMsFrames = kRate / 1000;

std::string smallSoundFont()
{
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

// A karaoke file: a tempo track at 300 beats per minute (a slot is 50 ms), the information
// track, the words track with the lyrics at their slots, and a piano note in every slot
// before `endSlot`.
MidiBuilder karaokeSong(Slot endSlot, const std::map<Slot, std::string>& lyrics)
{
    MidiBuilder song(1, kDivision);
    song.addTrack().tempo(0, 200'000).endOfTrack(static_cast<std::uint64_t>(endSlot * kSlotTicks));
    song.addTrack().trackName(0, "Soft Karaoke").text(0, "@KMIDI KARAOKE FILE").endOfTrack();
    MidiTrack& words = song.addTrack().trackName(0, "Words").text(0, "@LENGL");
    Slot at = 0;
    for (const auto& [slot, text] : lyrics) {
        words.text(static_cast<std::uint64_t>((slot - at) * kSlotTicks), text);
        at = slot;
    }
    words.endOfTrack();
    MidiTrack& music = song.addTrack().program(0, 0, 0);
    for (Slot s = 0; s < endSlot; ++s)
        music.noteOn(0, 0, 60 + static_cast<int>(s % 12), 90).noteOff(kSlotTicks, 0, 60 + static_cast<int>(s % 12));
    music.endOfTrack();
    return song;
}

class RecordingMessages final : public MessageSink {
public:
    void show(const std::string&, const std::string& text, MessageIcon) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class FollowingTheFluidSynthPlayer : public ::testing::Test {
protected:
    FollowingTheFluidSynthPlayer() { QApplication::setQuitOnLastWindowClosed(false); }

    void SetUp() override
    {
        const std::string soundFont = smallSoundFont();
        if (soundFont.empty())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        player = std::make_unique<FluidSynthPlayer>(EngineSetup{AudioOutput::Offline, soundFont, kRate});
        window = std::make_unique<MainWindow>(song, *player, &canvas);
    }

    // Loads the file with Load KAR File's steps, as a file named at start is loaded.
    void load(const MidiBuilder& kar)
    {
        const auto path = kar.writeTo(dir / "song.kar");
        window->fileCommands().setMessages(messages);
        window->fileCommands().openAtStart(QString::fromStdString(path.string()));
        ASSERT_EQ(messages.texts, std::vector<std::string>{});
        ASSERT_TRUE(player->Playable());
        window->page().redrawPage();
        canvas.forget();
    }

    // Renders a millisecond at a time while the clock runs; `each` after every one.
    void renderMs(int ms, const std::function<void()>& each = {})
    {
        for (int i = 0; i < ms; ++i) {
            player->advance(kMsFrames);
            if (each)
                each();
        }
    }

    Slot page() const { return window->scrollBar()->value(); }
    std::string box() const { return window->lyricBox()->text().toStdString(); }

    TempDir dir;
    Song song;
    RecordingCanvas canvas;
    RecordingMessages messages;
    std::unique_ptr<FluidSynthPlayer> player;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FollowingTheFluidSynthPlayer, PlayFromTheTransportFollowsAWholeSongAndTheEndRestoresThePage)
{
    const std::map<Slot, std::string> lyrics{
        {0, "A"}, {4, "las"}, {9, "my"}, {12, "love"}, {17, "you"}, {25, "do"}, {30, "me"}, {41, "wrong"}};
    load(karaokeSong(44, lyrics));
    ASSERT_EQ(player->SongLength(), 44);
    song.Current() = 9;
    window->lyricBox()->setText("typed");

    transportOf(*window).playButton()->click();
    ASSERT_EQ(player->DeviceMode(), kModePlaying);
    ASSERT_EQ(player->StatusInterval(), 1);

    std::vector<Slot> pages{page()};
    std::vector<std::string> boxes{box()};
    std::set<Slot> greenSlots;
    int resyncs = 0;
    QObject::connect(player.get(), &SequencerPlayer::PlayerResync, window.get(), [&] { ++resyncs; });
    renderMs(44 * 50 + 200, [&] {
        if (pages.back() != page())
            pages.push_back(page());
        if (boxes.back() != box())
            boxes.push_back(box());
        for (const std::string& line : canvas.printsWith(" c10 "))
            greenSlots.insert((std::stoi(line.substr(6)) - 600) / 500 + page());
        canvas.forget();
    });

    EXPECT_EQ(player->DeviceMode(), kModeStopped) << "the song has ended";
    EXPECT_EQ(resyncs, 1);
    EXPECT_EQ(pages, (std::vector<Slot>{0, 12, 24, 36}));
    // Every lyric in turn, then the current slot's lyric once the play has ended.
    std::vector<std::string> sung{"typed"};
    for (const auto& [slot, text] : lyrics)
        sung.push_back(text);
    sung.push_back("my");
    EXPECT_EQ(boxes, sung);
    for (Slot s = 0; s < 44; ++s)
        EXPECT_TRUE(greenSlots.count(s)) << "slot " << s << " was painted green";
    EXPECT_EQ(player->StatusInterval(), 0);
    EXPECT_EQ(player->From(), 36) << "the next play starts at the page shown";
}

TEST_F(FollowingTheFluidSynthPlayer, StopAndRewindFromTheTransport)
{
    load(karaokeSong(40, {{0, "one"}, {14, "two"}}));
    ui::TransportControl& transport = transportOf(*window);

    transport.playButton()->click();
    renderMs(15 * 50 + 10);
    EXPECT_EQ(page(), 12);
    EXPECT_EQ(box(), "two");

    transport.stopButton()->click();
    EXPECT_EQ(player->DeviceMode(), kModeStopped);
    EXPECT_EQ(player->StatusInterval(), 0);
    canvas.forget();
    renderMs(200);
    EXPECT_TRUE(canvas.lines().empty()) << "no ticks after Stop";
    EXPECT_EQ(page(), 12);

    // Rewind while stopped: the first page, From 0.
    transport.rewindButton()->click();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(player->From(), 0);

    // Rewind while playing stops the play.
    transport.playButton()->click();
    renderMs(13 * 50 + 10);
    ASSERT_EQ(page(), 12);
    transport.rewindButton()->click();
    EXPECT_EQ(player->DeviceMode(), kModeStopped);
    EXPECT_EQ(player->StatusInterval(), 0);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(player->From(), 0);
    canvas.forget();
    renderMs(200);
    EXPECT_TRUE(canvas.lines().empty());
}

// At half speed a second of audio is half a second of the song: following and tapping read
// slot 10 after one second, where at the song's own speed they read slot 20.
TEST_F(FollowingTheFluidSynthPlayer, FollowingAndTapsKeepToTheSongAtHalfSpeed)
{
    load(karaokeSong(80, {{0, "start"}, {10, "ten"}, {20, "twenty"}}));
    window->lyricsPanel().textBox()->setPlainText("tapped");
    window->menuItem("TapLyrics")->trigger();
    struct Case {
        const char* speed;
        Slot slot;
        const char* box;
    };
    for (const Case& c : {Case{"Speed_50", 10, "ten"}, Case{"Speed_100", 20, "twenty"}}) {
        SCOPED_TRACE(c.speed);
        window->menuItem(c.speed)->trigger();
        ui::TransportControl& transport = transportOf(*window);
        transport.rewindButton()->click();
        transport.playButton()->click();
        renderMs(1010); // a little past the slot, which a block of audio may fall short of
        EXPECT_EQ(player->PlayPosition(), c.slot);
        EXPECT_EQ(page(), 12 * (c.slot / 12));
        EXPECT_EQ(box(), c.box);
        QTest::keyClick(window->lyricBox(), Qt::Key_Return);
        EXPECT_EQ(song.Lyrics()(c.slot), "\\tapped");
        transport.stopButton()->click();
        window->menuItem("Undo")->trigger();
    }
    EXPECT_EQ(song.Lyrics()(20), "twenty");
}

} // namespace
} // namespace tw::test
