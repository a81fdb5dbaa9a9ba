// Tapped lyrics: tap times at a speed through the tempo map to slots, snapped to the melody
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

TEST(Taps, WallTimesAtASpeedLandThroughTheTempoMap)
{
    const Song song = tempoChangeSong();
    struct Case {
        double wall;
        int speed;
        Slot slot;
        bool snapped;
    };
    // At 50 % a second of real time is half a second of the song; at 150 % one and a half.
    const Case cases[] = {
        {1.0, 100, 8, true},       // exactly on a melody note
        {2.0, 50, 8, true},        // the same song time, tapped at half speed
        {4.0 / 3, 150, 16, false}, // 2 s of song: slot 16, no melody note within two slots
        {6.0, 50, 20, true},       // 3 s: past the tempo change, slot 20
        {2.0, 150, 20, true},      // 3 s again
        {1.5, 150, 17, false},     // 2.25 s: slot 17, the note at 20 is three slots away
        {5.0, 50, 20, true},       // 2.5 s: slot 18 (0.25 s slots now), two slots from 20
        {2.4, 50, 9, true},        // 1.2 s: slot 10 (9.6 rounded), one after the note at 9
    };
    for (const Case& c : cases) {
        const TapSlot tap = slotOfTap(song, songSecondsAtSpeed(c.wall, c.speed));
        EXPECT_EQ(tap.slot, c.slot) << c.wall << " s at " << c.speed;
        EXPECT_EQ(tap.snapped, c.snapped) << c.wall << " s at " << c.speed;
    }
}

TEST(Taps, PlanPlacesTheSyllablesWithTheirMarksAndCountsTheTaps)
{
    const Song song = tempoChangeSong();
    const std::vector<Syllable> syllables = parseSyllables("Hel-lo dear\nfriend");
    // Song seconds: 0.5 (slot 4), 0.55 (slot 4 again: goes on 5), 2.25 (slot 17, no note
    // near), 3.1 (slot 20), and a fifth tap with no syllable left.
    const TapPlan plan = planTaps(song, syllables, 0, {0.5, 0.55, 2.25, 3.1, 5.0}, song.SongLength);
    EXPECT_EQ(placedOf(plan.placement.lyrics),
        (Placed{{4, "\\Hel"}, {5, "lo"}, {17, " dear"}, {20, "/friend"}}));
    EXPECT_EQ(plan.report.snapped, 2u); // 4 and 20; the tap moved to 5 was on a note before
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
