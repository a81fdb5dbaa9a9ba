// Placing the lyrics text on the melody: marks, chords, replaced lyrics and their undo, too
// many and too few syllables, syllables the song cannot hold, and the text's round trip.
#include "support/PlacedLyrics.h"
#include "lyrics/Placement.h"
#include "model/MelodyNotes.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

namespace tw::lyrics {
namespace {

using test::Placed;
using test::placedOf;
using test::Chord;
using test::line;
using test::loadSpec;

// A melody (track 1) with notes at slots 2, 4, a chord at 6, then 8, 12, 16, 20, and a
// piano (track 2) on every even slot.
Song twinkleSong()
{
    std::vector<Chord> melody = line({2, 4});
    melody.push_back({6, {64, 67}});
    for (Slot s : {8, 12, 16, 20})
        melody.push_back({s, {67}});
    std::vector<Chord> piano;
    for (Slot s = 0; s <= 22; s += 2)
        piano.push_back({s, {48, 52, 55}});
    return loadSpec({{"Melody", 0, 0, melody}, {"Piano", 1, 0, piano}});
}

Slot lastSlot(const Song& song) { return song.Lyrics().size() - 1; }

std::vector<std::pair<Slot, std::string>> lyricsOf(const Song& song)
{
    const auto columns = song.Lyrics().nonEmpty();
    return {columns.begin(), columns.end()};
}

// The melody as placing reads it: a note per onset, a chord once by its top note.
TEST(Placement, TheMelodysNotesAreItsOnsets)
{
    const Song song = twinkleSong();
    const std::vector<MelodyNote> notes = melodyNotes(song, 1, 0, lastSlot(song));
    std::vector<Slot> slots;
    for (const MelodyNote& n : notes)
        slots.push_back(n.slot);
    EXPECT_EQ(slots, (std::vector<Slot>{2, 4, 6, 8, 12, 16, 20}));
    EXPECT_EQ(notes[2].pitch, 67) << "the chord's top note";
    EXPECT_GT(notes[0].length, 0);
    EXPECT_EQ(melodyNotes(song, 1, 5, 12).size(), 3u);
    EXPECT_TRUE(melodyNotes(song, 3, 0, lastSlot(song)).empty());
}

TEST(Placement, OneSyllablePerMelodyNoteWithItsMark)
{
    Song song = twinkleSong();
    ASSERT_EQ(song.MelodyTrack, 1);
    const std::vector<Syllable> syllables = parseSyllables("Twin-kle, twin-kle\nlit-tle star");
    const PlacementPlan plan = planPlacement(song, 1, 0, syllables, 0, lastSlot(song));
    ASSERT_TRUE(plan.problems.empty());
    applyPlacement(song, plan);
    EXPECT_EQ(lyricsOf(song), (std::vector<std::pair<Slot, std::string>>{{2, "\\Twin"}, {4, "kle,"}, {6, " twin"},
                                  {8, "kle"}, {12, "/lit"}, {16, "tle"}, {20, " star"}}));
    EXPECT_EQ(reportText(plan.report), "Placed 7 syllables on slots 2-20");
}

TEST(Placement, FromTheCursorAndFromCurrentOn)
{
    Song song = twinkleSong();
    const std::string text = "Twin-kle, twin-kle\nlit-tle star";
    const std::vector<Syllable> syllables = parseSyllables(text);
    // From the cursor on "lit", at the current slot 8 (which holds a melody note).
    const PlacementPlan plan =
        planPlacement(song, 1, 8, syllables, syllableAtOffset(syllables, text.find("lit")), lastSlot(song));
    EXPECT_EQ(placedOf(plan.lyrics), (Placed{{8, "/lit"}, {12, "tle"}, {16, " star"}}));
    EXPECT_EQ(reportText(plan.report), "Placed 3 syllables on slots 8-16; 1 melody note without a syllable");
    // From a slot without a melody note: the next one.
    EXPECT_EQ(placedOf(planPlacement(song, 1, 9, syllables, 6, lastSlot(song)).lyrics),
        (Placed{{12, " star"}}));
}

TEST(Placement, ReplacesLyricsOnThoseSlotsAsOneUndoableStep)
{
    Song song = twinkleSong();
    song.Lyrics().set(4, "old");
    song.Lyrics().set(5, "between"); // not a melody slot: untouched
    song.Lyrics().set(20, "last");
    const std::vector<Syllable> syllables = parseSyllables("a b c d e f g");
    const PlacementPlan plan = planPlacement(song, 1, 0, syllables, 0, lastSlot(song));
    const auto before = lyricsOf(song);
    applyPlacement(song, plan);
    EXPECT_EQ(song.Lyrics()(4), " b");
    EXPECT_EQ(song.Lyrics()(5), "between");
    EXPECT_EQ(song.Lyrics()(20), " g");
    EXPECT_EQ(plan.lyrics[1].replaced, (LyricEvents{{song.Lyrics().firstTick(4), "old"}}));
    undoPlacement(song, plan);
    EXPECT_EQ(lyricsOf(song), before);
    applyPlacement(song, plan); // redo
    EXPECT_EQ(song.Lyrics()(2), "\\a");
}

// Slot 4 holds three onsets (ticks 96, 102 and 112: a quick run) and slot 8 a chord, one
// onset: each onset takes a syllable on its own tick.
Song quickRunSong()
{
    std::vector<Chord> melody = test::notesAt({48, 96, 102, 112});
    melody.push_back({8, {64, 67}});
    return loadSpec({{"Melody", 0, 0, melody}});
}

TEST(Placement, EachNoteOnsetOfASlotTakesItsOwnSyllableOnItsTick)
{
    Song song = quickRunSong();
    song.Lyrics().setColumn(4, {{96, "old"}, {100, "er"}});
    const LyricEvents before = song.Lyrics().events();
    const PlacementPlan plan = planPlacement(song, 1, 0, parseSyllables("a b c d e f"), 0, lastSlot(song));
    EXPECT_EQ(reportText(plan.report), "Placed 5 syllables on slots 2-8; 1 syllable left over");
    applyPlacement(song, plan);
    EXPECT_EQ(song.Lyrics().events(),
        (LyricEvents{{48, "\\a"}, {96, " b"}, {102, " c"}, {112, " d"}, {192, " e"}}));
    undoPlacement(song, plan);
    EXPECT_EQ(song.Lyrics().events(), before);

    // A slot the syllables run out in holds the placed ones only.
    const PlacementPlan two = planPlacement(song, 1, 4, parseSyllables("x y"), 0, lastSlot(song));
    EXPECT_EQ(reportText(two.report), "Placed 2 syllables on slot 4; 2 melody notes without a syllable");
    applyPlacement(song, two);
    EXPECT_EQ(song.Lyrics().events(), (LyricEvents{{96, "\\x"}, {102, " y"}}));
    // The history's step holds the slot before and after, ticks and all.
    const SongEdit edit = placementEdit(two);
    ASSERT_EQ(edit.lyrics.size(), 1u);
    EXPECT_EQ(edit.lyrics.at(4).before, before);
    edit.apply(song, false);
    EXPECT_EQ(song.Lyrics().events(), before);

    EXPECT_EQ(countForPanel(song, 1, 0, "", lastSlot(song)).melodyNotes, 5u);
    EXPECT_EQ(countForPanel(song, 1, 3, "", lastSlot(song)).melodyNotes, 4u);
    EXPECT_EQ(melodySlots(song, 1, 0, lastSlot(song), 10), (std::vector<Slot>{2, 4, 8}));
}

TEST(Placement, ReportsWhatIsLeftOverOrWithoutASyllable)
{
    struct Case {
        const char* text;
        Slot from;
        const char* report;
    };
    const Case cases[] = {
        {"a b c d e f g h i j", 0, "Placed 7 syllables on slots 2-20; 3 syllables left over"},
        {"a b c d e f g h", 0, "Placed 7 syllables on slots 2-20; 1 syllable left over"},
        {"a b c", 0, "Placed 3 syllables on slots 2-6; 4 melody notes without a syllable"},
        {"a", 20, "Placed 1 syllable on slot 20"},
        {"a b", 20, "Placed 1 syllable on slot 20; 1 syllable left over"},
        {"a b", 21, "Placed no syllables; 2 syllables left over"},
        {"", 0, "Placed no syllables; 7 melody notes without a syllable"},
    };
    for (const Case& c : cases) {
        const Song song = twinkleSong();
        const PlacementPlan plan = planPlacement(song, 1, c.from, parseSyllables(c.text), 0, lastSlot(song));
        EXPECT_EQ(reportText(plan.report), c.report) << c.text << " from " << c.from;
    }
}

TEST(Placement, RefusesSyllablesTheSongCannotHold)
{
    const Song song = twinkleSong();
    const std::string tooLong(255, 'o'); // with its mark 256 bytes
    const std::vector<Syllable> syllables =
        parseSyllables("caf\xC3\xA9 \xC5\x9D" "a ok " + tooLong); // é fits Windows-1252, ŝ does not
    const PlacementPlan plan = planPlacement(song, 1, 0, syllables, 0, lastSlot(song));
    EXPECT_TRUE(plan.lyrics.empty());
    ASSERT_EQ(plan.problems.size(), 2u);
    EXPECT_EQ(plan.problems[0], (SyllableProblem{1, " \xC5\x9D" "a", false}));
    EXPECT_EQ(plan.problems[1].syllable, 3u);
    EXPECT_TRUE(plan.problems[1].tooLong);
    EXPECT_EQ(problemText(plan.problems[0]),
        "Nothing placed: syllable 2 \" \xC5\x9D" "a\" has a character the song's text cannot hold");
    EXPECT_EQ(plan.report.placed, 0u);

    const PlacementPlan fits = planPlacement(song, 1, 0, parseSyllables("caf\xC3\xA9"), 0, lastSlot(song));
    EXPECT_EQ(fits.lyrics.at(0).text, "\\caf\xE9");

    // In the song's own encoding: a UTF-8 song takes the syllables as they are; one whose
    // encoding only the window's converters know takes nothing here rather than wrong bytes.
    Song utf8Song = twinkleSong();
    utf8Song.Encoding = "UTF-8";
    const PlacementPlan inUtf8 = planPlacement(utf8Song, 1, 0, parseSyllables("\xC5\x9D" "a caf\xC3\xA9"), 0, lastSlot(song));
    ASSERT_EQ(inUtf8.lyrics.size(), 2u);
    EXPECT_EQ(inUtf8.lyrics[0].text, "\\\xC5\x9D" "a");
    EXPECT_EQ(inUtf8.lyrics[1].text, " caf\xC3\xA9");
    EXPECT_EQ(lyricsToText(utf8Song.Lyrics(), "UTF-8"), "");
    Song japanese = twinkleSong();
    japanese.Encoding = "Shift_JIS";
    EXPECT_FALSE(planPlacement(japanese, 1, 0, parseSyllables("caf\xC3\xA9"), 0, lastSlot(song)).problems.empty());
}

TEST(Placement, NoMelodyOrAStartOutsideTheSongPlacesNothing)
{
    const Song song = twinkleSong();
    const std::vector<Syllable> syllables = parseSyllables("a b");
    for (int track : {0, -1, 3, 99})
        EXPECT_TRUE(planPlacement(song, track, 0, syllables, 0, lastSlot(song)).lyrics.empty()) << track;
    for (Slot from : {Slot{-5}, lastSlot(song) + 1, Slot{1} << 40})
        EXPECT_TRUE(planPlacement(song, 1, from, syllables, 0, lastSlot(song)).lyrics.empty()) << from;
    EXPECT_TRUE(planPlacement(song, 1, 0, syllables, 99, lastSlot(song)).lyrics.empty());
    const Song empty;
    EXPECT_TRUE(planPlacement(empty, 1, 0, syllables, 0, 0).lyrics.empty());
}

TEST(Placement, ThePanelCountsSyllablesAgainstTheNotesLeft)
{
    const Song song = twinkleSong();
    const SyllableCount all = countForPanel(song, 1, 0, "Twin-kle, twin-kle\nlit-tle star", lastSlot(song));
    EXPECT_EQ(all.syllables, 7u);
    EXPECT_EQ(all.melodyNotes, 7u);
    EXPECT_EQ(countForPanel(song, 1, 7, "", lastSlot(song)).melodyNotes, 4u);
    EXPECT_EQ(countForPanel(song, 0, 0, "a", lastSlot(song)).melodyNotes, 0u);
}

TEST(Placement, TextToLyricsToTextGivesTheTextBack)
{
    const char* texts[] = {
        "Twin-kle, twin-kle, lit-tle star,\nHow I won-der what you are!\n\nUp a-bove the world so high,\n",
        "well---known and well--said\n\n\n",
        "caf\xC3\xA9 cr\xC3\xA8me\n",
    };
    for (const char* text : texts) {
        Song song = loadSpec({{"Vox", 0, 0, line([] {
            std::vector<Slot> slots;
            for (Slot s = 0; s < 200; s += 2)
                slots.push_back(s);
            return slots;
        }())}});
        const PlacementPlan plan = planPlacement(song, 1, 0, parseSyllables(text), 0, lastSlot(song));
        ASSERT_TRUE(plan.problems.empty());
        applyPlacement(song, plan);
        std::string expected = text;
        while (expected.ends_with("\n\n"))
            expected.pop_back(); // trailing blank lines hold no syllable
        EXPECT_EQ(lyricsToText(song.Lyrics()), expected);
    }
}

} // namespace
} // namespace tw::lyrics
