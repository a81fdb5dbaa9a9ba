// Tapped lyrics: tap times at a speed through the tempo map to ticks, snapped to the melody
// note meant, placed with the syllables' marks, counted, and read from a taps file.
#include "support/PlacedLyrics.h"
#include "lyrics/Taps.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

namespace tw::lyrics {
namespace {

using test::Placed;
using test::placedOf;
using test::tempoChangeSong;

std::vector<Tick> ticksOf(const TapPlan& plan)
{
    std::vector<Tick> out;
    for (const PlacedLyric& l : plan.placement.lyrics)
        out.push_back(l.tick);
    return out;
}

TEST(Taps, WallTimesAtASpeedLandThroughTheTempoMap)
{
    const Song song = tempoChangeSong();
    struct Case {
        double wall;
        int speed;
        Tick tick;
        bool snapped;
    };
    // 192 ticks a second until the tempo halves at tick 384 (2 s), then 96; a tap snaps to an
    // onset within two and a half slots (60 ticks). At 50 % a second of real time is half a second of the
    // song; at 150 % one and a half.
    const Case cases[] = {
        {1.0, 100, 192, true},      // exactly on the melody note of slot 8
        {2.0, 50, 192, true},       // the same song time, tapped at half speed
        {4.0 / 3, 150, 384, false}, // 2 s of song: no melody note within 60 ticks
        {6.0, 50, 480, true},       // 3 s: past the tempo change, the note of slot 20
        {2.0, 150, 480, true},      // 3 s again
        {1.5, 150, 408, false},     // 2.25 s: the note at 480 is 72 ticks away
        {5.0, 50, 480, true},       // 2.5 s: tick 432, 48 ticks before the note
        {2.4, 50, 216, true},       // 1.2 s: tick 230, 14 after the note of slot 9
    };
    for (const Case& c : cases)
        EXPECT_EQ(tickOfTap(song, songSecondsAtSpeed(c.wall, c.speed)), (TapTick{c.tick, c.snapped}))
            << c.wall << " s at " << c.speed;
}

TEST(Taps, PlanPlacesTheSyllablesWithTheirMarksAndCountsTheTaps)
{
    const Song song = tempoChangeSong();
    const std::vector<Syllable> syllables = parseSyllables("Hel-lo dear\nfriend");
    // Song seconds: 0.5 (the note at tick 96), 0.55 (near only that note again, which a tap
    // never goes back to: its own tick), 2.25 (tick 408, no note near), 3.1 (the note at
    // 480), and a fifth tap with no syllable left.
    const TapPlan plan = planTaps(song, syllables, 0, {0.5, 0.55, 2.25, 3.1, 5.0}, song.SongLength);
    EXPECT_EQ(placedOf(plan.placement.lyrics),
        (Placed{{4, "\\Hel"}, {4, "lo"}, {17, " dear"}, {20, "/friend"}}));
    EXPECT_EQ(ticksOf(plan), (std::vector<Tick>{96, 106, 408, 480}));
    EXPECT_EQ(plan.report.snapped, 2u); // 96 and 480
    EXPECT_EQ(plan.report.ownSlot, 2u);
    EXPECT_EQ(plan.report.tapsLeftOver, 1u);
    EXPECT_EQ(tapReportText(plan.report),
        "Tapped 4 syllables on slots 4-20; 2 taps snapped to a note, 2 on their own slot; 1 tap left over");

    // From the third syllable, with fewer taps than syllables.
    const TapPlan rest = planTaps(song, syllables, 2, {1.0}, song.SongLength);
    EXPECT_EQ(placedOf(rest.placement.lyrics), (Placed{{8, " dear"}}));
    EXPECT_EQ(tapReportText(rest.report),
        "Tapped 1 syllable on slot 8; 1 tap snapped to a note, 0 on their own slot; 1 syllable left over");
    EXPECT_EQ(tapReportText(planTaps(song, syllables, 0, {}, song.SongLength).report),
        "Tapped no syllables; 4 syllables left over");
}

// A quick run in slot 4 (ticks 96, 104 and 112), then a note at slot 8: 192 ticks a second.
TEST(Taps, ATapLateOnAQuickNoteLandsOnThatNote)
{
    const Song song = test::loadSpec({{"Melody", 0, 0, test::notesAt({96, 104, 112, 192})}});
    const auto at = [](double tick) { return tick / 192; };
    const std::vector<Syllable> syllables = parseSyllables("a b c d e");
    // Late on the first note, late on the second (a later note of the same slot is kept),
    // one before the second again (never back: on to the third), and one before that again
    // with no note near after it (the next tick).
    const TapPlan plan = planTaps(song, syllables, 0, {at(99), at(107), at(100), at(101)}, song.SongLength);
    EXPECT_EQ(ticksOf(plan), (std::vector<Tick>{96, 104, 112, 113}));
    EXPECT_EQ(placedOf(plan.placement.lyrics), (Placed{{4, "\\a"}, {4, " b"}, {4, " c"}, {4, " d"}}));
    EXPECT_EQ(plan.report.snapped, 3u);
    EXPECT_EQ(plan.report.ownSlot, 1u);
    EXPECT_EQ(tickOfTap(song, at(109)), (TapTick{112, true})); // nearer the third note
}

// A tapper 60 ms late: the first four taps, on notes a second apart, measure it; two quick
// notes a tenth of a second apart then each get their own tap, not the one after.
TEST(Taps, TheFirstTapsMeasureHowLateTheTapperIs)
{
    const Song song = test::loadSpec({{"Melody", 0, 0, test::notesAt({0, 192, 384, 576, 768, 787, 960})}});
    const auto late = [](Tick tick) { return tick / 192.0 + 0.06; };
    const std::vector<Syllable> syllables = parseSyllables("one two three four fi-ve six");
    const TapPlan plan = planTaps(song, syllables, 0,
        {late(0), late(192), late(384), late(576), late(768), late(787), late(960)}, song.SongLength);
    EXPECT_EQ(ticksOf(plan), (std::vector<Tick>{0, 192, 384, 576, 768, 787, 960}));
    EXPECT_EQ(plan.report.snapped, 7u);
}

TEST(Taps, ASyllableTheSongCannotHoldPlacesNothing)
{
    const Song song = tempoChangeSong();
    const std::vector<Syllable> syllables = parseSyllables("la \xC5\x9D");
    const TapPlan plan = planTaps(song, syllables, 0, {0.5, 1.0}, song.SongLength);
    EXPECT_TRUE(plan.placement.lyrics.empty());
    ASSERT_EQ(plan.placement.problems.size(), 1u);
    EXPECT_EQ(problemText(plan.placement.problems.front()),
        "Nothing placed: syllable 2 \" \xC5\x9D\" has a character the song's text cannot hold");
}

TEST(Taps, TapsFileSkipsCommentsAndBlankLinesAndNamesABadLine)
{
    std::string error;
    EXPECT_EQ(parseTapTimes("# taps\n0.5\n\n  1.25 \r\n3\n", error), (std::vector<double>{0.5, 1.25, 3.0}));
    EXPECT_EQ(parseTapTimes("", error), (std::vector<double>{}));
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0.5\n1,5\n", "line 2 of the taps file is not a time in seconds: \"1,5\""},
        {"\n\n-1\n", "line 3 of the taps file is not a time in seconds: \"-1\""},
        {"nan\n", "line 1 of the taps file is not a time in seconds: \"nan\""},
        {"1e999\n", "line 1 of the taps file is not a time in seconds: \"1e999\""},
        {"2 s\n", "line 1 of the taps file is not a time in seconds: \"2 s\""},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_EQ(parseTapTimes(c.text, error), std::nullopt) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace tw::lyrics
