// Playback following on its own, with a player whose readings the test sets: where pages
// turn for any run of tick positions, and positions or songs that leave the arrays' bounds.
#include "playback/PlaybackFollower.h"
#include "support/RecordingCanvas.h"
#include "support/ScoreFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tw::test {
namespace {

// A player that reports what the test sets and records the commands it receives.
class ScriptedPlayer final : public SequencerPlayer {
public:
    void Open() override { commands.push_back("Open"); }
    void Close() override { commands.push_back("Close"); }
    void Play() override { commands.push_back("Play"); }
    void Stop() override
    {
        // The only command that changes the mode. Play is merely recorded, so a test that wants
        // the player running again after a stop must set the mode itself.
        commands.push_back("Stop");
        mode = kModeStopped;
    }
    bool Playable() const override { return mode != kModeNotOpen; }
    int DeviceMode() const override { return mode; }
    Slot SongLength() const override { return songLength; }
    Slot PlayPosition() const override { return position; }
    // Without a tick of its own the player stands at the start of its slot: at division 96, slot 3
    // gives tick 72. The 96 must match the division everySlotFilled passes to makeSong.
    Tick PlayTick() const override { return tick.value_or(firstTickOfSlot(position, 96)); }

    int mode = kModePlaying;
    std::optional<Tick> tick; // else the position's first tick
    Slot songLength = 0;
    Slot position = 0;
    std::vector<std::string> commands;

protected:
    void rewindToStart() override { commands.push_back("rewind"); }
};

// The window as following sees it: a scroll bar of 0..maximum whose change redraws the
// page and sets From, as the main window's does.
class ScriptedWindow final : public FollowingWindow, public ScorePage {
public:
    // The drawer is given the canvas and this window as its page. The canvas is declared before
    // m_drawer, so it is already constructed by then.
    ScriptedWindow(const Song& song, ScriptedPlayer& player) : m_player(player), m_drawer(song, canvas, *this) {}

    Slot FirstVisibleSlot() const override { return first; }
    bool setFirstVisibleSlot(Slot f) override
    {
        // A refused slot changes nothing: no redraw, no new From, and the caller learns of it from
        // the result alone.
        if (f < 0 || f > maximum)
            return false;
        if (f != first) {
            // The new slot is stored before the redraw because the drawer holds this window as its
            // page and would otherwise find the old one. Asking for the page already shown
            // succeeds without a redraw or a new From.
            first = f;
            m_drawer.RedrawPage();
            m_player.setFrom(f);
        }
        return true;
    }
    void setLyricText(const std::string& bytes) override { box = bytes; }
    ScoreDrawer& drawer() override { return m_drawer; }
    bool SongOpen() const override { return m_player.Playable(); }
    Slot SongLength() const override { return m_player.SongLength(); }
    int PageSlots() const override { return pageSlots; }

    Slot first = 0;
    int pageSlots = score::kPageSlots;
    Slot maximum = std::numeric_limits<int>::max();
    // Unset until the first setLyricText, which lets a test tell a box never written from one
    // written with empty text.
    std::optional<std::string> box;
    RecordingCanvas canvas;

private:
    ScriptedPlayer& m_player;
    ScoreDrawer m_drawer;
};

// A note and a lyric in every slot, so that any slot read shows in the drawing.
Song everySlotFilled(Slot songLength)
{
    std::vector<NoteAt> notes;
    std::vector<std::pair<Slot, std::string>> lyrics;
    // The end is included: everySlotFilled(48) fills 49 slots, 0 to 48, so a tick at the song
    // length itself still finds a note and a lyric.
    for (Slot s = 0; s <= songLength; ++s) {
        notes.push_back({1, s, 60, 24});
        lyrics.emplace_back(s, "la" + std::to_string(s));
    }
    return makeSong(songLength, 96, 1, notes, lyrics);
}

struct Following {
    explicit Following(Song s, Slot songLength) : song(std::move(s))
    {
        player.songLength = songLength;
        // Starts at 1 so that a stop shows as a drop to 0, while an interval nobody touched stays
        // at 1.
        player.setStatusInterval(1);
    }
    void tickAt(Slot p)
    {
        player.position = p;
        follower.StatusTick();
    }

    // The order of these members matters. The window's drawer is constructed with the song and the
    // window keeps a reference to the player; the follower is given all three, so it comes last.
    Song song;
    ScriptedPlayer player;
    ScriptedWindow window{song, player};
    PlaybackFollower follower{song, player, window};
};

// Each tick is judged together with the one before it. From 10 to 26 both 12 and 24 are passed,
// and the page goes straight to 24. The first tick of a play has no predecessor, so 13 leaves the
// page alone while 24, itself a multiple, turns it. A jump back from 25 to 3 passes nothing
// forwards, and the page waits for 12.
TEST(PlaybackFollower, PagesTurnAtTheMultiplesOfTwelveTheTicksReachOrPass)
{
    const struct {
        const char* name;
        Slot startPage;
        std::vector<Slot> ticks;
        std::vector<Slot> pages; // the page after each tick
    } cases[] = {
        {"on time", 0, {0, 1, 11, 12, 13, 23, 24}, {0, 0, 0, 12, 12, 12, 24}},
        {"from a page at 30", 30, {30, 31, 35, 36, 37}, {30, 30, 30, 36, 36}},
        {"late past one multiple", 0, {10, 13, 14}, {0, 12, 12}},
        {"late past two", 0, {10, 26, 27}, {0, 24, 24}},
        {"the first tick of a play, off the multiples", 13, {13, 14}, {13, 13}},
        {"the first tick of a play, on a multiple", 5, {24}, {24}},
        {"many ticks at one slot", 0, {12, 12, 12, 13}, {12, 12, 12, 12}},
        {"backwards, as when a new stretch replaces the play", 0, {24, 25, 3, 4, 12}, {24, 24, 24, 24, 12}},
        {"the song's last slot", 36, {47, 48}, {36, 48}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Following f(everySlotFilled(48), 48);
        // Written directly, not through setFirstVisibleSlot, so the starting page causes no redraw
        // and sets no From.
        f.window.first = c.startPage;
        f.follower.PlayPressed();
        std::vector<Slot> pages;
        for (Slot p : c.ticks) {
            f.tickAt(p);
            pages.push_back(f.window.first);
        }
        EXPECT_EQ(pages, c.pages);
    }
}

// Turning two columns early keeps the playing slot off the page's last two. With 5 columns the
// step is 3: page 3 shows slots 3 to 7, ticks 3, 4 and 5 stay on it, and tick 6 turns to page 6.
// With 22 columns the first turn comes at 20.
TEST(PlaybackFollower, PagesTurnByTheColumnsShownLessTwo)
{
    const struct {
        int columns;
        std::vector<Slot> pages; // after ticks at 0 to 24
    } cases[] = {
        {14, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 24}},
        {5, {0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15, 15, 18, 18, 18, 21, 21, 21, 24}},
        {22, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 20, 20, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        Following f(everySlotFilled(48), 48);
        f.window.pageSlots = c.columns;
        f.follower.PlayPressed();
        std::vector<Slot> pages;
        for (Slot p = 0; p <= 24; ++p) {
            f.tickAt(p);
            pages.push_back(f.window.first);
        }
        EXPECT_EQ(pages, c.pages);
    }
}

TEST(PlaybackFollower, AStopOrANewPlayForgetsThePreviousTick)
{
    // A tick at 10, then the user moves to a page at 13 and plays: the first tick there,
    // at 13, must not count as a late one past 12.
    const struct {
        const char* name;
        std::function<void(Following&)> between;
    } cases[] = {
        {"Play alone", [](Following&) {}},
        {"Stop", [](Following& f) { f.follower.StopPressed(); }},
        {"the stopped tick", [](Following& f) {
             f.player.mode = kModeStopped;
             f.tickAt(10);
         }},
        {"PlayerResync", [](Following& f) { f.follower.PlayerResync(); }},
        {"rewind", [](Following& f) {
             bool cancel = false;
             f.follower.RewindPressed(cancel);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Following f(everySlotFilled(40), 40);
        f.follower.PlayPressed();
        f.tickAt(10);
        c.between(f);
        // If the tick at 10 were still remembered, the tick at 13 would seem to have passed 12 and
        // would turn the page back to 12.
        f.window.first = 13;
        // Some of the cases leave the player stopped, and the scripted Play does not start it
        // again.
        f.player.mode = kModePlaying;
        f.follower.PlayPressed();
        f.tickAt(13);
        EXPECT_EQ(f.window.first, 13);
    }
}

TEST(PlaybackFollower, PositionsOutsideTheSongAndMissingArraysAreNeitherReadNorDrawn)
{
    constexpr Slot kMax = std::numeric_limits<Slot>::max();
    constexpr Slot kMin = std::numeric_limits<Slot>::min();
    const struct {
        const char* name;
        Slot songLength;     // the player's
        Slot arraysTo;       // the grid's and the lyric array's last slot; -1: none
        Slot position;
        int mode;
    } cases[] = {
        {"one before the song", 40, 40, -1, kModePlaying},
        {"far before the song", 40, 40, kMin, kModePlaying},
        {"one after the song", 40, 40, 41, kModePlaying},
        {"far after the song", 40, 40, kMax, kModePlaying},
        {"far after the song, stopped", 40, 40, kMax, kModeStopped},
        {"far before the song, stopped", 40, 40, kMin, kModeStopped},
        {"arrays shorter than the song", 40, 20, 30, kModePlaying},
        {"arrays shorter than the song, stopped", 40, 20, 30, kModeStopped},
        {"nothing loaded", 0, -1, 0, kModeNotOpen},
        {"nothing loaded, a position all the same", 0, -1, 12, kModeStopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's length and the arrays' length are set apart on purpose. With arrays to 20
        // and a song of 40, position 30 is inside the song but beyond what can be read. An
        // arraysTo of -1 gives an empty Song.
        Following f(c.arraysTo >= 0 ? everySlotFilled(c.arraysTo) : Song{}, c.songLength);
        f.song.Current() = 0;
        f.player.mode = c.mode;
        f.window.first = 12;
        f.follower.PlayPressed();
        // Set again because a Stop during PlayPressed would leave the player stopped, and the tick
        // has to see the mode of the case.
        f.player.mode = c.mode;
        f.tickAt(c.position);
        EXPECT_TRUE(f.window.canvas.printsWith(" c10 ").empty()) << "no green mark";
        EXPECT_EQ(f.window.first, 12) << "no page turn";
        // The current slot was set to 0, whose lyric is "la0". Any other text would have been read
        // through the bad position.
        EXPECT_TRUE(!f.window.box || *f.window.box == "la0") << "only the current slot's lyric";
        if (c.mode == kModeStopped) {
            EXPECT_TRUE(f.window.canvas.printsWith(" q\"").empty()) << "no notes from the position";
        }
        // The position is still out of range here, so resync and rewind must cope with it as well
        // as the tick does.
        EXPECT_NO_THROW(f.follower.PlayerResync());
        bool cancel = false;
        EXPECT_NO_THROW(f.follower.RewindPressed(cancel));
    }
}

TEST(PlaybackFollower, ThePlayingSlotIsGreenAndTheLyricReachedGoesToTheBox)
{
    Following f(everySlotFilled(20), 20);
    f.follower.PlayPressed();
    f.tickAt(3);
    // Columns lie 500 apart starting at 600, so slot 3 on page 0 is drawn at 600 + 3 * 500 = 2100.
    // The colour goes back to 0 at the end, or later drawing would come out green.
    EXPECT_EQ(f.window.canvas.lines(),
        (std::vector<std::string>{"color 10", "print 2100 1100 \" q\" c10 music", "font lyric",
            "print 2100 3500 \"la3\" c10 lyric", "font music", "color 0"}));
    EXPECT_EQ(f.window.box, "la3");
    EXPECT_EQ(f.player.StatusInterval(), 1);
    f.follower.StopPressed();
    EXPECT_EQ(f.player.StatusInterval(), 0);
}

TEST(PlaybackFollower, TheBoxShowsTheSyllableSungNotTheWholeSlot)
{
    // Two syllables in slot 2 (24 ticks a slot at division 96), the second one a 32nd late.
    Following f(makeSong(8, 96, 1, {{1, 2, 60, 24}}, {}), 8);
    f.song.Lyrics().add({48, "heart"});
    f.song.Lyrics().add({60, "ache"});
    f.song.Current() = 2;
    // The second syllable is selected, yet the step at tick 48 expects "heart": during play the
    // box follows the tick and not the selection.
    f.song.Sheet.CurrentPart = 1;
    f.follower.PlayPressed();
    const struct {
        Slot position;
        Tick tick;
        const char* box;
    } steps[] = {{1, 30, ""}, {2, 48, "heart"}, {2, 59, "heart"}, {2, 60, "ache"}, {3, 75, "ache"}};
    // Set to empty text rather than left unset, so the step before the first syllable holds
    // whether or not the follower writes to the box.
    f.window.box = "";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tick);
        f.player.tick = step.tick;
        f.tickAt(step.position);
        EXPECT_EQ(f.window.box, step.box);
    }
    // Stopped, the box shows what Enter would store over: the selected syllable.
    f.song.Sheet.CurrentPart = 0;
    // The last syllable sung was "ache", so "heart" can only come from the selection, part 0 of
    // slot 2.
    f.follower.StopPressed();
    EXPECT_EQ(f.window.box, "heart");
}

TEST(PlaybackFollower, RewindIsCancelledAndStopsOnlyAPlayUnderWay)
{
    for (int mode : {kModePlaying, kModeStopped}) {
        SCOPED_TRACE(mode);
        Following f(everySlotFilled(40), 40);
        f.window.first = 24;
        f.player.mode = mode;
        bool cancel = false;
        f.follower.RewindPressed(cancel);
        EXPECT_TRUE(cancel);
        EXPECT_EQ(f.player.commands, mode == kModePlaying ? std::vector<std::string>{"Stop"} : std::vector<std::string>{});
        // Stopping a play ends the status ticks. With nothing playing, the interval keeps the 1
        // that Following gave it.
        EXPECT_EQ(f.player.StatusInterval(), mode == kModePlaying ? 0 : 1);
        EXPECT_EQ(f.window.first, 0);
        EXPECT_EQ(f.player.From(), 0);
        // Slot 0 in black at its column on page 24, before the first page is drawn.
        ASSERT_GE(f.window.canvas.lines().size(), 2u);
        // With columns 500 apart from 600, slot 0 seen from page 24 lies at 600 - 24 * 500 =
        // -11400. A first line at this place shows that the mark was removed before the page
        // changed.
        EXPECT_EQ(f.window.canvas.lines()[0], "print -11400 1100 \" q\" c0 music");
        EXPECT_NE(std::find(f.window.canvas.lines().begin(), f.window.canvas.lines().end(), "clear"),
            f.window.canvas.lines().end());
    }
}

} // namespace
} // namespace tw::test
