// Shifting the lyrics from the selected syllable on by one stop, and the edits that undo it.
#include "model/LyricShift.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tw {
namespace {

using Lyrics = std::map<Slot, std::string>;

// Slots 0..40; track 1 has notes at 0, 4, 8, 12, 20; track 2 (hidden in some cases) at 6.
Song songWith(const Lyrics& lyrics, bool hideTrack2 = false)
{
    Song song;
    song.SongLength = 40;
    // TrackCount, the entries of TrackList and those of TrackVisibilityList are set separately
    // here and have to agree, so another track means changing all three.
    song.TrackCount = 2;
    song.TrackList.assign(2, TrackRec{});
    for (TrackRec& track : song.TrackList)
        track.createSlots(40);
    // The gap between 12 and 20 leaves room for lyrics that lie between two stops, and the empty
    // stretch after 20 has slots but no notes to jump to.
    for (Slot s : {0, 4, 8, 12, 20})
        song.TrackList[0].addNote(s, NoteRec{96, 0x90, 60});
    // Slot 6 lies between track 1's notes at 4 and 8, so this one note shows whether track 2
    // counts as a stop: a lyric on 4 moves to 6 with the track shown and to 8 with it hidden.
    song.TrackList[1].addNote(6, NoteRec{96, 0x91, 48});
    song.TrackVisibilityList.assign(2, kTrackShown);
    // TrackVisibility counts tracks from 1 while TrackList is indexed from 0, so 2 here is the
    // track filled through TrackList[1].
    if (hideTrack2)
        song.TrackVisibility(2) = kTrackHidden;
    // The array has to be created before any lyric goes in, because set throws RuntimeFailure on
    // an array without slots.
    song.Lyrics().recreate(40, song.Division);
    for (const auto& [slot, text] : lyrics)
        song.Lyrics().set(slot, text);
    return song;
}

// Planning and applying are separate steps: PlanLyricShift works out the moves, and the song
// changes when the edit is applied with true and changes back with false.
TEST(LyricShift, MovesEveryLyricFromTheCurrentSlotToTheNextOrPreviousStop)
{
    // In the first case 4 moves to 6 and 8 to 12, while the lyric on 0 stays because it lies
    // before the current slot. The current slot need not hold a lyric: in the second case it is 0
    // and the first lyric to move is on 4. Lyrics off the notes count too, so 5 goes to the note
    // at 6.
    const struct {
        const char* name;
        Lyrics before;
        Slot current;
        ShiftDirection direction;
        bool jumpToNotes;
        bool hideTrack2;
        Lyrics after;
    } cases[] = {
        {"later over shown notes", {{0, "a"}, {4, "b"}, {8, "c"}}, 4, ShiftDirection::Later, true, false,
            {{0, "a"}, {6, "b"}, {12, "c"}}},
        {"a hidden track's notes are no stop", {{4, "b"}, {8, "c"}}, 0, ShiftDirection::Later, true, true,
            {{8, "b"}, {12, "c"}}},
        {"earlier back onto the notes", {{0, "a"}, {6, "b"}, {12, "c"}}, 6, ShiftDirection::Earlier, true, false,
            {{0, "a"}, {4, "b"}, {8, "c"}}},
        {"slot by slot without the jump", {{3, "x"}, {4, "y"}}, 3, ShiftDirection::Later, false, false,
            {{4, "x"}, {5, "y"}}},
        {"earlier slot by slot", {{3, "x"}, {4, "y"}}, 2, ShiftDirection::Earlier, false, false,
            {{2, "x"}, {3, "y"}}},
        {"a lyric off the notes goes to the next note", {{5, "m"}}, 5, ShiftDirection::Later, true, false,
            {{6, "m"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Song song = songWith(c.before, c.hideTrack2);
        const ShiftPlan plan = PlanLyricShift(song, c.current, c.direction, c.jumpToNotes);
        // A refused plan carries an empty edit, so the checks below would mean nothing. ASSERT
        // leaves the whole test, and the cases after a refused one do not run.
        ASSERT_EQ(plan.refusal, ShiftRefusal::None);
        EXPECT_EQ(plan.edit.focus, c.current);
        plan.edit.apply(song, true);
        EXPECT_EQ(song.Lyrics().nonEmpty(), c.after);
        // Comparing the whole map also shows that slots filled by the shift are emptied again,
        // such as 6 and 12 in the first case.
        plan.edit.apply(song, false);
        EXPECT_EQ(song.Lyrics().nonEmpty(), c.before) << "undone, every slot as it was";
    }
}

TEST(LyricShift, RefusesWhatWouldLoseOrReorderALyric)
{
    // The limit depends on the mode. With the jump, a lyric on 20 has no later note to go to;
    // without it, only slot 40 is the end. Going earlier, 6 would land on the unmoved lyric at 4,
    // and 4 would go back to the note at 0, past the lyric on 3. In the last case 9 and 10 would
    // both land on 12.
    const struct {
        const char* name;
        Lyrics before;
        Slot current;
        ShiftDirection direction;
        bool jumpToNotes;
        ShiftRefusal refusal;
    } cases[] = {
        {"nothing at or after the current slot", {{0, "a"}}, 1, ShiftDirection::Later, true, ShiftRefusal::NoLyrics},
        {"no note after the last lyric", {{20, "z"}}, 0, ShiftDirection::Later, true, ShiftRefusal::PastTheEnd},
        {"past the song's last slot", {{40, "z"}}, 40, ShiftDirection::Later, false, ShiftRefusal::PastTheEnd},
        {"no note before the first", {{0, "a"}}, 0, ShiftDirection::Earlier, true, ShiftRefusal::BeforeTheStart},
        {"onto the lyric before", {{4, "a"}, {6, "b"}}, 6, ShiftDirection::Earlier, true,
            ShiftRefusal::ReachesPrevious},
        {"before the lyric before", {{3, "a"}, {4, "b"}}, 4, ShiftDirection::Earlier, true,
            ShiftRefusal::ReachesPrevious},
        {"two lyrics between the same notes", {{9, "a"}, {10, "b"}}, 0, ShiftDirection::Later, true,
            ShiftRefusal::TwoOnOneSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Song song = songWith(c.before);
        const ShiftPlan plan = PlanLyricShift(song, c.current, c.direction, c.jumpToNotes);
        EXPECT_EQ(plan.refusal, c.refusal);
        // One lyric that cannot move refuses the whole shift; the plan never holds the moves that
        // would have worked.
        EXPECT_TRUE(plan.edit.empty());
    }
}

// 96 ticks a quarter; the melody (track 1) has two onsets in slot 4 (ticks 96 and 108), then
// notes at slots 8 and 12 (ticks 192 and 288). Lyrics sit on 96, 108 and 192.
Song quickNotesSong()
{
    Song song;
    // Four slots make a quarter note, so at 96 ticks a slot is 24 ticks wide and slot 4 covers
    // ticks 96 to 119.
    song.Division = 96;
    song.SongLength = 40;
    song.TrackCount = 1;
    song.MelodyTrack = 1;
    song.TrackList.assign(1, TrackRec{});
    song.TrackList[0].createSlots(40);
    song.TrackList[0].addNote(4, NoteRec{12, 0x90, 60}, 0);
    // The last argument is the distance in ticks from the start of the slot: 4 * 24 + 12 = 108.
    song.TrackList[0].addNote(4, NoteRec{12, 0x90, 62}, 12);
    song.TrackList[0].addNote(8, NoteRec{12, 0x90, 64}, 0);
    song.TrackList[0].addNote(12, NoteRec{12, 0x90, 65}, 0);
    song.TrackVisibilityList.assign(1, kTrackShown);
    song.Lyrics().recreate(40, song.Division);
    // The lyrics go in by tick, since set addresses a slot as a whole and could not keep two
    // syllables apart in slot 4.
    for (const LyricEvent& e : LyricEvents{{96, "a"}, {108, "b"}, {192, "c"}})
        song.Lyrics().add(e);
    return song;
}

TEST(LyricShift, MovesFromTheSelectedSyllableToTheNextTicks)
{
    // part counts the syllables within slot 4 from 0, so 1 selects "b" on 108 and leaves "a"
    // alone. Without the jump each syllable goes to the first tick of the following slot: 108 to 5
    // * 24 = 120, and 192 to 9 * 24 = 216. Part 5 does not exist in the slot, so the shift begins
    // with "c" on 192.
    const struct {
        const char* name;
        std::size_t part;
        ShiftDirection direction;
        bool jumpToNotes;
        LyricEvents after;
    } cases[] = {
        {"from the second note of the slot", 1, ShiftDirection::Later, true, {{96, "a"}, {192, "b"}, {288, "c"}}},
        {"from the first, onto the second note", 0, ShiftDirection::Later, true,
            {{108, "a"}, {192, "b"}, {288, "c"}}},
        {"to the first tick of the next slot", 1, ShiftDirection::Later, false, {{96, "a"}, {120, "b"}, {216, "c"}}},
        {"a part past the slot's lyrics starts at the next slot's", 5, ShiftDirection::Later, true,
            {{96, "a"}, {108, "b"}, {288, "c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Song song = quickNotesSong();
        const LyricEvents before = song.Lyrics().events();
        const ShiftPlan plan = PlanLyricShift(song, 4, c.direction, c.jumpToNotes, c.part);
        ASSERT_EQ(plan.refusal, ShiftRefusal::None);
        plan.edit.apply(song, true);
        // Ticks are compared instead of slots, because a map by slot could not tell 96 from 108.
        EXPECT_EQ(song.Lyrics().events(), c.after);
        plan.edit.apply(song, false);
        EXPECT_EQ(song.Lyrics().events(), before) << "undone, every tick as it was";
    }
}

TEST(LyricShift, RefusesOnTicks)
{
    // From part 1 the step back from 108 ends on 96, where "a" stays put. In the last case "a" and
    // "b" both lie in slot 4 and would both go to tick 120; the same move from part 1 is allowed,
    // since only "b" leaves the slot.
    const struct {
        const char* name;
        std::size_t part;
        ShiftDirection direction;
        bool jumpToNotes;
        ShiftRefusal refusal;
    } cases[] = {
        {"onto the syllable before in the slot", 1, ShiftDirection::Earlier, true, ShiftRefusal::ReachesPrevious},
        {"no note before the first", 0, ShiftDirection::Earlier, true, ShiftRefusal::BeforeTheStart},
        {"two of one slot onto the next slot's first tick", 0, ShiftDirection::Later, false,
            ShiftRefusal::TwoOnOneSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The song is a temporary that is gone after this statement, so the plan must not refer
        // back into it.
        const ShiftPlan plan = PlanLyricShift(quickNotesSong(), 4, c.direction, c.jumpToNotes, c.part);
        EXPECT_EQ(plan.refusal, c.refusal);
        EXPECT_TRUE(plan.edit.empty());
    }
}

TEST(SongEdit, TextsAndLyricsGoBackAndForth)
{
    Song song = songWith({{4, "old"}});
    song.SongInfo1 = "Title";
    const InfoTexts before = infoTextsOf(song);
    InfoTexts after = before;
    // Index 0 of the texts is FileInfo1 and index 2 is SongInfo1, as the checks after applying
    // show.
    after[0] = "From me";
    after[2] = "";
    SongEdit edit = SongEdit::ofTexts(before, after);
    // The new texts are compared with what the song holds now: 4 changes from "old" to "new" and 5
    // from empty to "x", but 8 is empty before and after.
    SongEdit lyrics = SongEdit::ofLyrics(song, {{4, "new"}, {5, "x"}, {8, ""}}, 4);
    EXPECT_EQ(lyrics.lyrics.size(), 2u) << "slot 8 keeps its (empty) lyric and is left out";
    EXPECT_TRUE(SongEdit::ofTexts(before, before).empty());

    edit.apply(song, true);
    lyrics.apply(song, true);
    EXPECT_EQ(song.FileInfo1, "From me");
    EXPECT_EQ(song.SongInfo1, "");
    EXPECT_EQ(song.Lyrics().nonEmpty(), (Lyrics{{4, "new"}, {5, "x"}}));
    // The edits are undone in the reverse of the order they were applied, as an edit history would
    // do it.
    lyrics.apply(song, false);
    edit.apply(song, false);
    EXPECT_EQ(infoTextsOf(song), before);
    EXPECT_EQ(song.Lyrics().nonEmpty(), (Lyrics{{4, "old"}}));
}

} // namespace
} // namespace tw
