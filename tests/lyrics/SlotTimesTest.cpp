// Slot times through tempo changes, the slot nearest a time, snapping to the note meant,
// and placing syllables on slots that come from times.
#include "support/PlacedLyrics.h"
#include "lyrics/Placement.h"
#include "lyrics/SlotTimes.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tw::lyrics
