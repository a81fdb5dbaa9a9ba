// LRC: times through tempo changes, plain and enhanced lines, reading stamps, tags, offsets and
// verses, placing the pieces on the melody, the round trip, and files that try to break it.
#include "support/PlacedLyrics.h"
#include "lyrics/Lrc.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

namespace tw::lyrics {
namespace {

using test::Placed;
using test::placedOf;
using test::line;
using test::loadSpec;

// Melody (track 1) at slots 4, 8, 9, 12, 20, 33, 40, 44 and 1000. The fixture's division is
// 96, so a slot is 24 ticks; the tempo is 500000 us a quarter until tick 384 (slot 16), then
// 1000000 until tick 768 (slot 32), then 250000. By hand: slot s lasts 0.125 s before 16,
// 0.25 s from 16 to 32 and 0.0625 s after 32.
Song tempoSong()
{
    Song song = loadSpec({{"Melody", 0, 0, line({4, 8, 9, 12, 20, 33, 40, 44, 1000})}});
    song.Tempo.add(384, 1'000'000);
    song.Tempo.add(768, 250'000);
    return song;
}

std::vector<std::pair<Slot, std::string>> lyricsOf(const Song& song)
{
    const auto columns = song.Lyrics().nonEmpty();
    return {columns.begin(), columns.end()};
}

void setLyrics(Song& song, const std::vector<std::pair<Slot, std::string>>& lyrics)
{
    song.Lyrics().recreate(song.SongLength, song.Division);
    for (const auto& [slot, text] : lyrics)
        song.Lyrics().set(slot, text);
}

TEST(Lrc, StampsRoundToTheHundredthAndMinutesRunOn)
{
    struct Case {
        double seconds;
        const char* stamp;
    };
    for (const Case& c : {Case{0, "00:00.00"}, Case{6.0625, "00:06.06"}, Case{6.075, "00:06.08"},
             Case{59.999, "01:00.00"}, Case{66.5, "01:06.50"}, Case{6000.25, "100:00.25"}, Case{-3, "00:00.00"}})
        EXPECT_EQ(lrcStamp(c.seconds), c.stamp) << c.seconds;
}

TEST(Lrc, WritesLinesAndVersesAtTheirTempoMapTimes)
{
    Song song = tempoSong();
    song.SongInfo1 = "Twinkle";
    song.SongInfo2 = "Andr\xE9"; // Windows-1252
    // 4: 0.5 s; 8: 1.0 s; 20: 2.0 + 4 * 0.25 = 3.0 s; 33: 6.0 + 0.0625 s; 40: 6.5 s;
    // 44: 6.75 s; 1000: 6.0 + 968 * 0.0625 = 66.5 s.
    setLyrics(song, {{4, "\\Twin"}, {8, "kle,"}, {20, " twin"}, {33, "/lit"}, {40, "tle"}, {44, "\\Star"},
                        {1000, "/caf\xE9 "}});
    EXPECT_EQ(writeLrc(song),
        "[ti:Twinkle]\n[ar:Andr\xC3\xA9]\n"
        "[00:00.50]Twinkle, twin\n[00:06.06]little\n\n[00:06.75]Star\n[01:06.50]caf\xC3\xA9\n");
    EXPECT_EQ(writeLrc(song, {.enhanced = true}),
        "[ti:Twinkle]\n[ar:Andr\xC3\xA9]\n"
        "[00:00.50]<00:00.50>Twin<00:01.00>kle, <00:03.00>twin\n[00:06.06]<00:06.06>lit<00:06.50>tle\n\n"
        "[00:06.75]<00:06.75>Star\n[01:06.50]<01:06.50>caf\xC3\xA9\n");
    // The decoder given reads the song's bytes, and a line break in a lyric stays in its line.
    EXPECT_TRUE(writeLrc(song, {}, [](std::string_view bytes) { return "<" + std::string(bytes) + "\n>"; })
                    .starts_with("[ti:<Twinkle >]\n[ar:<Andr\xE9 >]\n"));
}

TEST(Lrc, ALineWithoutTextPassesItsVerseOn)
{
    Song song = tempoSong();
    setLyrics(song, {{4, "\\Twin"}, {8, "\\"}, {9, "  "}, {12, "/kle"}, {20, "twin"}});
    EXPECT_EQ(writeLrc(song), "[00:00.50]Twin\n\n[00:01.50]kletwin\n");
}

TEST(Lrc, ReadsStampsTagsOffsetsAndVerses)
{
    const LrcFile lrc = readLrc("\xEF\xBB\xBF[ti:Twinkle]\r\n[ar: Andr\xC3\xA9 ]\n[offset:+500]\n[length:03:20]\n"
                                "not timed\n[00:01.50] Twin-kle  \n[00:03][00:09:25]Up a-bove\n\n"
                                "[1:05.5]<1:05.50>Hel<1:06.00>lo, <1:06.50>world<1:07.00>\n"
                                "[00:20.00]\n[00:21.00]End\n");
    EXPECT_EQ(lrc.title, "Twinkle");
    EXPECT_EQ(lrc.artist, "Andr\xC3\xA9");
    // Offset 500 ms sooner; "Up a-bove" twice, the lines in time order.
    EXPECT_EQ(lrc.pieces, (std::vector<LrcPiece>{{1.0, "Twin-kle", true, false}, {2.5, "Up a-bove", true, false},
                              {8.75, "Up a-bove", true, false}, {20.5, "End", true, true},
                              {65.0, "Hel", true, true}, {65.5, "lo, ", false, false}, {66.0, "world", false, false}}));
    EXPECT_EQ(readLrc("[offset:-250]\n[00:01.00]a").pieces.front().seconds, 1.25);
}

TEST(Lrc, RepeatedLinesMoveTheirWordStampsAlong)
{
    const LrcFile lrc = readLrc("[00:10.00][00:02.00]<00:10.00>La <00:10.50>la\n[00:05.00]Mid\n");
    EXPECT_EQ(lrc.pieces, (std::vector<LrcPiece>{{2.0, "La ", true, false}, {2.5, "la", false, false},
                              {5.0, "Mid", true, false}, {10.0, "La ", true, false}, {10.5, "la", false, false}}));
}

TEST(Lrc, PiecesGoToTheNoteTheyMeantWithinTwoSlots)
{
    Song song = tempoSong();
    // Slot 6 (0.75 s) lies between notes 4 and 8: the earlier; 14 (1.75 s) has 12 within two
    // slots; 16 (2.0 s) has none and stays; 22 (3.5 s) goes to 20.
    const LrcFile lrc = readLrc("[00:00.75]one\n[00:01.75]two\n[00:02.00]three\n[00:03.50]four\n");
    const PlacementPlan plan = planLrc(song, lrc);
    ASSERT_TRUE(plan.problems.empty());
    EXPECT_EQ(placedOf(plan.lyrics), (Placed{{4, "\\one"}, {12, "/two"}, {16, "/three"},
                               {20, "/four"}}));
}

TEST(Lrc, FurtherSyllablesTakeTheNextNotesOrJoinTheOneBefore)
{
    Song song = tempoSong();
    // "Hel-lo world" at slot 4 before the next line at 9: "lo" finds note 8, "world" none
    // before 9 and joins it with its space. "Twin-kle" at 20 finds 33; the verse after the
    // empty timed line starts with "\".
    const LrcFile lrc = readLrc("[00:00.50]Hel-lo world\n[00:01.125]Hi\n[00:02.50]\n[00:03.00]Twin-kle\n");
    const PlacementPlan plan = planLrc(song, lrc);
    ASSERT_TRUE(plan.problems.empty());
    EXPECT_EQ(placedOf(plan.lyrics), (Placed{{4, "\\Hel"}, {8, "lo world"}, {9, "/Hi"},
                               {20, "\\Twin"}, {33, "kle"}}));
    EXPECT_EQ(reportText(plan.report), "Placed 5 syllables on slots 4-33; 1 syllable joined to the one before");

    // Without a melody the shown tracks' notes serve.
    song.MelodyTrack = 0;
    EXPECT_EQ(placedOf(planLrc(song, readLrc("[00:03.00]Twin-kle")).lyrics),
        (Placed{{20, "\\Twin"}, {33, "kle"}}));
}

TEST(Lrc, EnhancedPiecesKeepTheirWordsAndLinesPastTheEndAreLeftOver)
{
    Song song = tempoSong();
    const PlacementPlan plan = planLrc(song, readLrc("[00:00.50]<00:00.50>Twin<00:01.00>kle, <00:01.125>twin\n"
                                                     "[99999999999999999999:00.00]late\n"));
    EXPECT_EQ(placedOf(plan.lyrics), (Placed{{4, "\\Twin"}, {8, "kle,"}, {9, " twin"},
                               {song.SongLength, "/late"}}));
    // Both late lines reach the last note (slot 1000, tick 24000); the second, its note taken,
    // moves on by a tick, still within the song's last slot.
    const PlacementPlan late = planLrc(song, readLrc("[99:00]a\n[99:01]b"));
    ASSERT_EQ(late.lyrics.size(), 2u);
    EXPECT_EQ(late.lyrics[0].tick, 24000);
    EXPECT_EQ(late.lyrics[1].tick, 24001);
    EXPECT_EQ(late.report.leftOver, 0u);
}

TEST(Lrc, ATextTheSongCannotHoldPlacesNothing)
{
    const Song song = tempoSong();
    const PlacementPlan plan = planLrc(song, readLrc("[00:00.50]ok\n[00:01.00]\xC5\x9D" "a\n"));
    EXPECT_TRUE(plan.lyrics.empty());
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(plan.problems[0].syllable, 1u);
}

TEST(Lrc, ExportThenImportPutsTheLyricsBack)
{
    struct Case {
        const char* name;
        bool enhanced;
        std::vector<std::pair<Slot, std::string>> lyrics;
    };
    const Case cases[] = {
        // Plain lines keep whole words: one word a note, each line from its own note.
        {"plain", false, {{4, "\\Twinkle"}, {8, " twinkle,"}, {9, " little"}, {12, "/star"}, {33, "\\How"}, {40, " I"}}},
        {"enhanced", true,
            {{4, "\\Twin"}, {8, "kle,"}, {9, " twin"}, {12, "kle"}, {20, "/lit"}, {33, "tle"}, {40, "\\star,"},
                {44, " how"}, {1000, "/I"}}},
    };
    for (const Case& c : cases) {
        Song song = tempoSong();
        setLyrics(song, c.lyrics);
        const std::string lrc = writeLrc(song, {.enhanced = c.enhanced});
        song.Lyrics().recreate(song.SongLength, song.Division);
        const PlacementPlan plan = planLrc(song, readLrc(lrc));
        ASSERT_TRUE(plan.problems.empty()) << c.name;
        applyPlacement(song, plan);
        EXPECT_EQ(lyricsOf(song), c.lyrics) << c.name << "\n" << lrc;
    }
}

// Two syllables in slot 4, on ticks 96 and 108 (0.5 s and 0.5625 s at 192 ticks a second):
// each is stamped at its own tick, and read back onto it.
TEST(Lrc, EachSyllableIsStampedAtItsOwnTickAndReadBackOntoIt)
{
    Song song = loadSpec({{"Melody", 0, 0, test::notesAt({96, 108, 192})}});
    const LyricEvents lyrics = {{96, "\\Twin"}, {108, "kle"}, {192, " star"}};
    for (const LyricEvent& e : lyrics)
        song.Lyrics().add(e);
    const std::string lrc = writeLrc(song, {.enhanced = true});
    EXPECT_EQ(lrc, "[00:00.50]<00:00.50>Twin<00:00.56>kle <00:01.00>star\n");
    song.Lyrics().recreate(song.SongLength, song.Division);
    const PlacementPlan plan = planLrc(song, readLrc(lrc));
    ASSERT_TRUE(plan.problems.empty());
    applyPlacement(song, plan);
    EXPECT_EQ(song.Lyrics().events(), lyrics);
}

TEST(Lrc, HostileFilesAreReadWithinBounds)
{
    const std::string stamps = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i)
            s += "[00:" + std::to_string(i % 60) + ".00]";
        return s;
    }();
    const std::string longText(100000, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"not UTF-8, read as Windows-1252", "[00:01.00]caf\xE9 \x80", 1},
        {"brackets without end", std::string(100000, '[') + "]" + std::string(100000, '<'), 0},
        {"word stamps without end", "[00:01]" + std::string(100000, '<') + "1:00>", 1},
        {"thousands of stamps on a long line", stamps + longText, 0}, // counted below
        {"huge numbers", "[" + std::string(5000, '9') + ":" + std::string(5000, '9') + "." + std::string(5000, '9') + "]x", 1},
        {"stamps that are not times", "[00:01.00][1:-5]x\n[:00]y\n[00]z\n[00:01.]w\n<00:01>v\n", 1},
    };
    for (const Case& c : cases) {
        const LrcFile lrc = readLrc(c.text);
        if (std::string_view(c.name).starts_with("thousands")) {
            // Repeats stop at sixteen times the file's size, well short of 2000 copies.
            std::size_t bytes = 0;
            for (const LrcPiece& p : lrc.pieces)
                bytes += p.text.size();
            EXPECT_GT(lrc.pieces.size(), 1u);
            EXPECT_LE(bytes, 16 * c.text.size() + 64 * 1024);
        } else {
            EXPECT_EQ(lrc.pieces.size(), c.pieces) << c.name;
        }
    }
    EXPECT_EQ(readLrc("[00:01.00]caf\xE9 \x80").pieces.front().text, "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(readLrc("[00:01.00][1:-5]x").pieces.front().text, "[1:-5]x");
    // A line longer than a lyric may be is refused, not cut.
    const PlacementPlan plan = planLrc(tempoSong(), readLrc(stamps + longText));
    ASSERT_FALSE(plan.problems.empty());
    EXPECT_TRUE(plan.problems.front().tooLong);
}

} // namespace
} // namespace tw::lyrics
