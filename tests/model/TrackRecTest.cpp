// The sparse note grid of a track: its bounds, its slot order, and that it holds only notes.
#include "model/TrackRec.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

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

// The grid's index keeps a step and a count a byte each, the larger ones apart and a full
// entry every few dozen slots: every way of reading the track agrees with a plain list of
// the same slots, whatever the steps and counts, across the blocks and at their edges.
TEST(TrackRec, EveryReadingAgreesWithAPlainListOfTheSlots)
{
    std::mt19937 random(7);
    const std::vector<Slot> steps = {1, 1, 1, 2, 3, 255, 256, 300, 70000, Slot{1} << 33};
    const std::vector<int> counts = {1, 1, 2, 3, 255, 256, 300};
    std::vector<std::pair<Slot, int>> plain; // slot, notes
    Slot slot = 5;
    for (int i = 0; i < 400; ++i) {
        plain.emplace_back(slot, counts[random() % counts.size()]);
        slot += steps[random() % steps.size()];
    }
    TrackRec t;
    t.createSlots(slot);
    int pitch = 0;
    for (const auto& [s, n] : plain)
        for (int k = 0; k < n; ++k)
            t.addNote(s, note(pitch++ % 128), static_cast<std::uint16_t>(k % 3));

    int seen = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto [s, n] = plain[i];
        const SlotRec r = t.Slots(s);
        ASSERT_EQ(r.Count(), n) << s;
        EXPECT_EQ(r.Notes[0].Pitch, seen % 128);
        EXPECT_EQ(t.onsetTick(s, static_cast<std::size_t>(n - 1), 4), s + (n - 1) % 3);
        if (i + 1 == plain.size() || plain[i + 1].first > s + 1) {
            EXPECT_EQ(t.Slots(s + 1).Count(), 0) << "the slot after " << s;
        }
        seen += n;
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const Slot s = plain[i].first;
        EXPECT_EQ(t.nextSlotWithNotes(s), i + 1 < plain.size() ? std::optional(plain[i + 1].first) : std::nullopt);
        EXPECT_EQ(t.previousSlotWithNotes(s), i > 0 ? std::optional(plain[i - 1].first) : std::nullopt);
        EXPECT_EQ(t.nextSlotWithNotes(s - 1), s);
        EXPECT_EQ(t.previousSlotWithNotes(s + 1), s);
    }
    for (const std::size_t from : {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{33}, std::size_t{399}}) {
        std::vector<std::pair<Slot, int>> walked;
        std::size_t offsets = 0;
        // From just after the slot before: the walk starts at slot `from`.
        const Slot start = from == 0 ? plain[0].first - 1 : plain[from - 1].first + 1;
        t.forEachSlotFrom(start, [&](Slot s, std::span<const NoteRec> n, std::span<const std::uint16_t> o) {
            walked.emplace_back(s, static_cast<int>(n.size()));
            offsets += o.size();
            return true;
        });
        const auto rest = plain.begin() + static_cast<long>(from);
        EXPECT_EQ(walked, (std::vector<std::pair<Slot, int>>(rest, plain.end())));
        const int notesFrom = std::accumulate(rest, plain.end(), 0, [](int sum, const auto& p) { return sum + p.second; });
        EXPECT_EQ(offsets, static_cast<std::size_t>(notesFrom)); // an offset for every note
    }
    EXPECT_EQ(t.nextSlotWithNotes(plain.back().first), std::nullopt);
    EXPECT_EQ(t.previousSlotWithNotes(plain.front().first), std::nullopt);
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
