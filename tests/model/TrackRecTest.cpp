// The sparse note grid of a track: its bounds, its slot order, and that it holds only notes.
#include "model/TrackRec.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

NoteRec note(int pitch, Tick time = 0, int status = 0x90)
{
    NoteRec n;
    n.Time = time;
    n.Status = static_cast<std::uint8_t>(status);
    n.Pitch = static_cast<std::uint8_t>(pitch);
    return n;
}

std::vector<int> pitchesAt(const TrackRec& t, Slot s)
{
    std::vector<int> pitches;
    for (const NoteRec& n : t.Slots(s).Notes)
        pitches.push_back(n.Pitch);
    return pitches;
}

TEST(TrackRec, TrackWithoutSlotsHoldsNothing)
{
    TrackRec t;
    EXPECT_FALSE(t.hasSlots());
    EXPECT_THROW(t.Slots(0), RuntimeFailure);
    EXPECT_THROW(t.addNote(0, note(60)), RuntimeFailure);
}

TEST(TrackRec, SlotsOutsideZeroToSongLengthAreRunTimeFailures)
{
    TrackRec t;
    t.createSlots(10);
    EXPECT_EQ(t.slotCount(), 11);
    for (Slot s : {Slot{-1}, Slot{11}, Slot{1} << 40})
        EXPECT_THROW(t.Slots(s), RuntimeFailure) << s;
    EXPECT_THROW(t.addNote(11, note(60)), RuntimeFailure);
    EXPECT_THROW(t.addNote(-1, note(60)), RuntimeFailure);
    EXPECT_EQ(t.Slots(10).Count(), 0);
    t.addNote(10, note(60));
    EXPECT_EQ(pitchesAt(t, 10), std::vector<int>{60});
}

TEST(TrackRec, NotesGroupBySlotInTheOrderAdded)
{
    TrackRec t;
    t.createSlots(100);
    t.addNote(0, note(60));
    t.addNote(0, note(64));
    t.addNote(7, note(62));
    std::size_t last = t.addNote(7, note(67, 300));
    EXPECT_EQ(pitchesAt(t, 0), (std::vector<int>{60, 64}));
    EXPECT_EQ(pitchesAt(t, 7), (std::vector<int>{62, 67}));
    EXPECT_EQ(t.Slots(3).Count(), 0);
    EXPECT_EQ(t.noteAt(last).Time, 300);
    EXPECT_EQ(t.nextSlotWithNotes(0), Slot{7});
    EXPECT_EQ(t.nextSlotWithNotes(7), std::nullopt);
    // The reader walks time forward: a note for an earlier slot means a broken walk.
    EXPECT_THROW(t.addNote(6, note(50)), RuntimeFailure);
}

TEST(TrackRec, TimeHoldsFortySevenBits)
{
    TrackRec t;
    t.createSlots(0);
    std::size_t i = t.addNote(0, note(60, kMaxTick));
    EXPECT_EQ(t.noteAt(i).Time, kMaxTick);
    t.noteAt(i).Time = kMaxTick - t.noteAt(i).Time;
    EXPECT_EQ(t.noteAt(i).Time, 0);
}

// The note reader builds its notes whole, in one register: they must be the notes the
// fields make.
TEST(TrackRec, ANoteMadeWholeIsTheNoteOfItsFields)
{
    for (const Tick time : {Tick{0}, Tick{1}, Tick{480}, kMaxTick, Tick{-1}, -kMaxTick}) {
        for (const int status : {0x90, 0x9F}) {
            const NoteRec made = makeNote(time, static_cast<std::uint8_t>(status), 127);
            EXPECT_EQ(made.Time, time);
            EXPECT_EQ(made.Status, status);
            EXPECT_EQ(made.Pitch, 127);
        }
    }
}

// The notes of a single line (alone in their slot, or one pitch at the octave) are counted
// as they come, and again when the pitches move: a drum note stays where a moved note may
// come to match it.
TEST(TrackRec, SingleLineNotesAreCountedAsTheyComeAndWhenTheyMove)
{
    TrackRec t;
    t.createSlots(10);
    t.addNote(0, note(60));
    t.addNote(0, note(72));             // the octave: still one line
    t.addNote(1, note(60));
    t.addNote(1, note(64));             // a chord
    t.addNote(2, note(38, 0, 0x99));    // a drum, D
    t.addNote(2, note(48));             // C: not D
    t.addNote(3, note(67));
    EXPECT_EQ(t.oneLineNotes(), 3u);
    t.transposeNotes(2);                // C becomes D beside the drum's D
    EXPECT_EQ(t.oneLineNotes(), 5u);
    EXPECT_EQ(t.counts().LowestPitch, 38);
    EXPECT_EQ(t.counts().HighestPitch, 74);
    t.transposeNotes(-2);
    EXPECT_EQ(t.oneLineNotes(), 3u);
    t.addNote(4, note(50));             // counting goes on after the moves
    EXPECT_EQ(t.oneLineNotes(), 4u);
}

TEST(TrackRec, ALongTrackCostsOnlyItsNotes)
{
    TrackRec t;
    t.createSlots(kMaxTick);
    t.addNote(kMaxTick / 2, note(60));
    t.addNote(kMaxTick, note(61));
    EXPECT_EQ(pitchesAt(t, kMaxTick), std::vector<int>{61});
    int groups = 0;
    t.forEachSlot([&](Slot, std::span<const NoteRec>) { ++groups; });
    EXPECT_EQ(groups, 2);
}

// Slots up to 2^32 - 1 are kept in four bytes and later ones in eight: the track reads the
// same on either side of that line and across it.
TEST(TrackRec, SlotsBeyondThirtyTwoBitsReadAsAnyOther)
{
    const Slot line = Slot{1} << 32;
    TrackRec t;
    t.createSlots(line * 4);
    t.addNote(0, note(40));
    t.addNote(line - 1, note(41));
    t.addNote(line - 1, note(42));
    t.addNote(line, note(43));
    t.addNote(line * 3, note(44));
    EXPECT_EQ(pitchesAt(t, line - 1), (std::vector<int>{41, 42}));
    EXPECT_EQ(pitchesAt(t, line), std::vector<int>{43});
    EXPECT_EQ(pitchesAt(t, line * 3), std::vector<int>{44});
    EXPECT_TRUE(pitchesAt(t, line + 1).empty());
    EXPECT_TRUE(pitchesAt(t, line - 2).empty());
    EXPECT_EQ(t.nextSlotWithNotes(0), line - 1);
    EXPECT_EQ(t.nextSlotWithNotes(line - 1), line);
    EXPECT_EQ(t.nextSlotWithNotes(line), line * 3);
    EXPECT_EQ(t.nextSlotWithNotes(line * 3), std::nullopt);
    EXPECT_EQ(t.previousSlotWithNotes(line * 3), line);
    EXPECT_EQ(t.previousSlotWithNotes(line), line - 1);
    EXPECT_EQ(t.previousSlotWithNotes(line - 1), Slot{0});
    EXPECT_EQ(t.previousSlotWithNotes(0), std::nullopt);
    EXPECT_EQ(t.onsetTick(line * 3, 0, 4), line * 3);
    std::vector<Slot> slots;
    t.forEachSlot([&](Slot s, std::span<const NoteRec>) { slots.push_back(s); });
    EXPECT_EQ(slots, (std::vector<Slot>{0, line - 1, line, line * 3}));
    EXPECT_THROW(t.addNote(line - 1, note(45)), RuntimeFailure); // an earlier slot than the last
    EXPECT_EQ(t.oneLineNotes(), 3u);
}

// Notes on their slots' first ticks, then one off it, then on it again: each keeps its own
// note-on tick.
TEST(TrackRec, OnsetsKeepTheirTicksOnAndOffTheGrid)
{
    const int division = 96; // 24 ticks a slot
    TrackRec t;
    t.createSlots(100);
    t.addNote(0, note(60), 0);
    t.addNote(1, note(61), 0);
    t.addNote(1, note(62), 5);
    t.addNote(2, note(63), 0);
    t.addNote(3, note(64), 23);
    EXPECT_EQ(t.onsetTick(0, 0, division), 0);
    EXPECT_EQ(t.onsetTick(1, 0, division), 24);
    EXPECT_EQ(t.onsetTick(1, 1, division), 29);
    EXPECT_EQ(t.onsetTick(2, 0, division), 48);
    EXPECT_EQ(t.onsetTick(3, 0, division), 95);
    t.createSlots(100); // a new load starts on the grid again
    t.addNote(4, note(65), 0);
    EXPECT_EQ(t.onsetTick(4, 0, division), 96);
    t.addNote(4, note(66), 7);
    EXPECT_EQ(t.onsetTick(4, 1, division), 103);
    EXPECT_EQ(t.onsetTick(4, 0, division), 96);
}

TEST(TrackRec, ReservedRoomChangesNothingVisible)
{
    TrackRec t;
    t.createSlots(1000);
    t.reserveNotes(2);
    for (int i = 0; i < 10; ++i)
        t.addNote(i / 3, note(40 + i));
    EXPECT_EQ(t.noteCount(), 10u);
    EXPECT_EQ(pitchesAt(t, 1), (std::vector<int>{43, 44, 45}));
    EXPECT_EQ(pitchesAt(t, 3), (std::vector<int>{49}));
    t.createSlots(5); // a new load empties the track
    EXPECT_EQ(t.noteCount(), 0u);
    EXPECT_EQ(t.Slots(1).Count(), 0);
}

} // namespace
} // namespace tw
