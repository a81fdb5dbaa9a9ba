// Slot times through tempo changes, the slot nearest a time, snapping to the note meant,
// and placing syllables on slots that come from times.
#include "support/PlacedLyrics.h"
#include "lyrics/Placement.h"
#include "lyrics/SlotTimes.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace tw::lyrics {
namespace {

using test::Placed;
using test::placedOf;
using test::tempoChangeSong;

TEST(SlotTimes, SecondsAndSlotsThroughTempoChanges)
{
    const Song song = tempoChangeSong();
    struct Case {
        Slot slot;
        double seconds;
    };
    for (const Case& c : {Case{0, 0.0}, Case{4, 0.5}, Case{16, 2.0}, Case{20, 3.0}, Case{40, 8.0}}) {
        EXPECT_DOUBLE_EQ(secondsAtSlot(song, c.slot), c.seconds) << c.slot;
        EXPECT_EQ(slotNearestTime(song, c.seconds), c.slot) << c.seconds;
    }
    // Nearest, not the slot the time falls in; before the start and past the end are clamped.
    EXPECT_EQ(slotNearestTime(song, 0.49), 4);
    EXPECT_EQ(slotNearestTime(song, 0.56), 4);
    EXPECT_EQ(slotNearestTime(song, 0.57), 5);
    EXPECT_EQ(slotNearestTime(song, 2.9), 20); // 0.1 s before a 0.25 s slot
    EXPECT_EQ(slotNearestTime(song, -1.0), 0);
    EXPECT_EQ(slotNearestTime(song, 1e9), song.SongLength);
}

TEST(SlotTimes, SnapsToTheMelodyWithinTwoSlots)
{
    Song song = tempoChangeSong();
    ASSERT_EQ(song.MelodyTrack, 1);
    struct Case {
        Slot from;
        Slot to;
    };
    // 6 lies between 4 and 8: the earlier wins; 12 and 17 have no melody note within two
    // slots; the bass's note at 2 does not count while there is a melody.
    for (const Case& c : {Case{4, 4}, Case{5, 4}, Case{6, 4}, Case{7, 8}, Case{10, 9}, Case{11, 9}, Case{12, 12},
             Case{17, 17}, Case{18, 20}, Case{22, 20}, Case{1, 1}})
        EXPECT_EQ(snapToOnset(song, c.from), c.to) << c.from;
    // Without a melody the shown tracks count, hidden ones do not.
    song.MelodyTrack = 0;
    EXPECT_EQ(snapToOnset(song, 1), 2);
    song.TrackVisibility(2) = kTrackHidden;
    EXPECT_EQ(snapToOnset(song, 1), 1);
}

TEST(SlotTimes, PlacingOnGivenSlotsKeepsThemRising)
{
    const Song song = tempoChangeSong();
    const std::vector<Syllable> syllables = parseSyllables("One two-three four\nfive");
    const Slot last = song.SongLength;
    // A slot not after the one before moves to the one after it; the rest runs out of song.
    const PlacementPlan plan = planOnSlots(song, syllables, 0, {4, 4, 2, last}, last);
    EXPECT_EQ(placedOf(plan.lyrics), (Placed{{4, "\\One"}, {5, " two"}, {6, "three"},
                               {last, " four"}}));
    EXPECT_EQ(plan.report.leftOver, 1u);
    EXPECT_EQ(plan.report.notesWithout, 0u);
    EXPECT_EQ(planOnSlots(song, syllables, 3, {last, last}, last).report.leftOver, 1u);
    // Too few slots: the syllables without one are left over.
    EXPECT_EQ(planOnSlots(song, syllables, 0, {8}, last).report.leftOver, 4u);
}

TEST(SlotTimes, TicksThroughTempoChangesAndSnappingToOnsetTicks)
{
    const Song song = tempoChangeSong();
    // 192 ticks a second to tick 384 (2 s), then 96; the nearest tick, clamped to the song.
    EXPECT_DOUBLE_EQ(secondsAtTick(song, 108), 0.5625);
    EXPECT_DOUBLE_EQ(secondsAtTick(song, 432), 2.5);
    EXPECT_EQ(tickNearestTime(song, 0.5625), 108);
    EXPECT_EQ(tickNearestTime(song, 0.5649), 108); // 108.46 ticks
    EXPECT_EQ(tickNearestTime(song, 0.5652), 109); // 108.52 ticks
    EXPECT_EQ(tickNearestTime(song, -1.0), 0);
    EXPECT_EQ(tickNearestTime(song, 1e9), firstTickOfSlot(song.SongLength + 1, song.Division) - 1);
    // Onsets within two and a half slots (60 ticks); the earlier of two as near.
    struct Case {
        Tick from;
        std::optional<Tick> to;
    };
    for (const Case& c : {Case{100, 96}, Case{144, 96}, Case{145, 192}, Case{276, 216}, Case{277, std::nullopt}, Case{420, 480},
             Case{419, std::nullopt}})
        EXPECT_EQ(nearestOnsetTick(song, c.from), c.to) << c.from;
    EXPECT_EQ(nextOnsetTick(song, 192), 216);
    EXPECT_EQ(tickAfter(song, 192), 216); // the next note, near
    EXPECT_EQ(tickAfter(song, 216), 217); // the next note is far: the next tick
}

TEST(SlotTimes, PlacingOnGivenTicksKeepsThemRising)
{
    const Song song = tempoChangeSong();
    const std::vector<Syllable> syllables = parseSyllables("One two three four five");
    const Tick lastTick = firstTickOfSlot(song.SongLength + 1, song.Division) - 1;
    // A later tick of the same slot stands; one at or before the tick before moves on; a
    // tick past the song is left over with what follows.
    const PlacementPlan plan = planOnTicks(song, syllables, 0, {96, 100, 100, lastTick, lastTick + 1}, song.SongLength);
    std::vector<Tick> ticks;
    for (const PlacedLyric& l : plan.lyrics)
        ticks.push_back(l.tick);
    EXPECT_EQ(ticks, (std::vector<Tick>{96, 100, 101, lastTick}));
    EXPECT_EQ(placedOf(plan.lyrics), (Placed{{4, "\\One"}, {4, " two"}, {4, " three"}, {song.SongLength, " four"}}));
    EXPECT_EQ(plan.report.leftOver, 1u);
}

} // namespace
} // namespace tw::lyrics
