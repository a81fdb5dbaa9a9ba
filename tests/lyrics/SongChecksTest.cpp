// The song's checks: each kind on a small song that has just that fault, none on a clean one,
// their order and messages, and the rests counted by the notes' lengths in the meter's beats.
#include "lyrics/SongChecks.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tw::lyrics {
namespace {

using test::line;
using test::loadSpec;

// A melody (track 1) on every quarter note (4 slots) from `first` to slot 28, then a rest
// to slot 40 and quarters again to 60; notes last half a slot (12 of the 96 ticks a quarter),
// so between two quarters the melody rests 84 ticks, less than a 4/4 beat. A bass (track 2)
// plays at slot 2 and through the melody's rest, never resting a beat there.
Song checkedSong(Slot first = 0)
{
    std::vector<Slot> melody;
    for (Slot s = first; s <= 60; s += 4)
        if (s <= 28 || s >= 40)
            melody.push_back(s);
    return loadSpec({{"Melody", 0, 0, line(melody)}, {"Bass", 1, 0, line({2, 31, 34, 37}, 40)}});
}

using Lyrics = std::vector<std::pair<Slot, std::string>>;

std::vector<Problem> check(Song song, const Lyrics& lyrics)
{
    for (const auto& [slot, text] : lyrics)
        song.Lyrics().set(slot, text);
    return checkSong(song);
}

std::vector<std::pair<Slot, std::string>> kinds(const std::vector<Problem>& problems)
{
    std::vector<std::pair<Slot, std::string>> out;
    for (const Problem& p : problems)
        out.push_back({p.slot, p.kind});
    return out;
}

// Four lines of 40 characters at most on one screen, then a second screen; syllables of one
// word on neighbouring notes.
const Lyrics kClean = {{4, "\\Twin"}, {8, "kle"}, {12, " twin"}, {16, "kle"}, {20, "/lit"}, {24, "tle"},
    {28, "/star,"}, {40, " how I won der what you are, up a"}, {44, "/bove"}, {48, "\\Up"}, {52, " a"}, {56, "bove"}};

TEST(SongChecks, ACleanSongHasNoProblems)
{
    EXPECT_EQ(check(checkedSong(), kClean), std::vector<Problem>{});
    EXPECT_EQ(check(checkedSong(), {}), std::vector<Problem>{});
}

TEST(SongChecks, EachFaultIsFoundAlone)
{
    struct Case {
        const char* name;
        Lyrics lyrics;
        std::vector<std::pair<Slot, std::string>> found;
        Slot firstNote = 0;
    };
    const Case cases[] = {
        {"off the melody", {{4, "\\Twin"}, {6, " kle"}}, {{6, "no-note"}}},
        {"the bass does not count while there is a melody", {{2, "\\Twin"}, {4, " kle"}}, {{2, "no-note"}}},
        {"at tick zero", {{0, "\\Twin"}, {4, "kle"}}, {{0, "tick-zero"}}},
        {"before the first note", {{1, "\\Twin"}, {4, "kle"}}, {{1, "no-note"}, {1, "before-first-note"}}, 4},
        {"a line of 41 characters", {{4, "\\Twin"}, {8, "kle" + std::string(34, 'a')}, {12, "/t"}},
            {{4, "line-too-long"}}},
        {"the first lyric starts a line without a mark", {{4, "Twinkle twinkle little star, how I wonder w"}, {8, "/a"}},
            {{4, "line-too-long"}}},
        {"five lines on a screen", {{4, "\\a"}, {8, "/b"}, {12, "/c"}, {16, "/d"}, {20, "/e"}, {24, "\\f"}},
            {{4, "screen-too-long"}}},
        {"no marks", {{4, "Twin"}, {8, "kle"}}, {{4, "no-marks"}}},
        {"a word across the rest", {{28, "\\Twin"}, {40, "kle"}}, {{40, "run-together"}}},
        {"a word across a skipped note is not", {{20, "\\Twin"}, {28, "kle"}}, {}},
        {"a lyric ending in a space ends its word", {{28, "\\Twin "}, {40, "kle"}}, {}},
        {"a byte Windows-1252 leaves undefined", {{4, "\\Twin"}, {8, "kle\x81"}}, {{8, "unencodable"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinds(check(checkedSong(c.firstNote), c.lyrics)), c.found) << c.name;
}

TEST(SongChecks, RestsAreMeasuredByNoteLengthsAndTheBeatInForce)
{
    const Lyrics word = {{24, "\\Twin"}, {28, "kle"}, {40, "star"}};
    // A note held over the rest leaves none.
    Song held = checkedSong();
    held.Tracks(1).noteAt(7).Time = 12 * 24; // the eighth note, at slot 28, held to slot 40
    EXPECT_EQ(kinds(check(held, word)), (std::vector<std::pair<Slot, std::string>>{}));
    // In 6/8 the beat is an eighth (48 ticks): the 84 ticks between two quarters are a rest.
    Song compound = checkedSong();
    compound.Meter.add(0, 6, 3);
    EXPECT_EQ(kinds(check(compound, word)),
        (std::vector<std::pair<Slot, std::string>>{{28, "run-together"}, {40, "run-together"}}));
    // Without a melody every shown track counts: the bass's notes break the rest.
    Song shown = checkedSong();
    shown.MelodyTrack = 0;
    EXPECT_EQ(kinds(check(shown, {{28, "\\Twin"}, {40, "kle"}})), (std::vector<std::pair<Slot, std::string>>{}));
    shown.TrackVisibility(2) = kTrackHidden;
    EXPECT_EQ(kinds(check(shown, {{28, "\\Twin"}, {40, "kle"}})),
        (std::vector<std::pair<Slot, std::string>>{{40, "run-together"}}));
}

TEST(SongChecks, ProblemsComeInSlotOrderWithTheirMessages)
{
    Song song = checkedSong(4);
    song.SongInfo2 = "\x9D";
    song.Encoding = "windows-1252";
    const std::vector<Problem> problems =
        check(song, {{0, "\\" + std::string(45, 'a') + "\x8D"}, {6, "/b"}, {8, "/c"}, {12, "/d"}, {16, "/e"}});
    std::vector<std::tuple<Slot, Tick, std::string, std::string>> rows;
    for (const Problem& p : problems)
        rows.emplace_back(p.slot, p.tick, p.kind, p.message);
    EXPECT_EQ(rows,
        (std::vector<std::tuple<Slot, Tick, std::string, std::string>>{
            {0, 0, "no-note", "No melody note starts on this slot."},
            {0, 0, "tick-zero", "Lyric stands at the very first tick, which some players drop."},
            {0, 0, "before-first-note", "Lyric comes before the song's first note."},
            {0, 0, "line-too-long", "Line is 46 characters long; players show about 40."},
            {0, 0, "screen-too-long", "Screen has 5 lines; players show about 4."},
            {0, 0, "unencodable", "Song Info line 2 is not valid text in windows-1252."},
            {0, 0, "unencodable", "Lyric is not valid text in windows-1252."},
            {6, 144, "no-note", "No melody note starts on this slot."},
        }));
    EXPECT_EQ(check(checkedSong(), {{4, "Twin"}}).front().message,
        "No lyric starts a line or a screen, so players cannot break the lines.");
    EXPECT_EQ(check(checkedSong(), {{28, "\\Twin"}, {40, "kle"}}).front().message,
        "Lyric continues the word before it across a rest of more than a beat.");
}

// Each syllable is checked at its own tick, and two of one slot give rows that tell them apart.
TEST(SongChecks, SyllablesOfOneSlotAreCheckedAndNamedEachAlone)
{
    Song song = checkedSong();
    song.Lyrics().setColumn(6, {{144, "\\Twin"}, {150, "kle "}});
    const std::vector<Problem> problems = checkSong(song);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(std::tie(problems[0].slot, problems[0].tick, problems[0].part, problems[0].kind),
        std::make_tuple(Slot{6}, Tick{144}, std::size_t{0}, std::string("no-note")));
    EXPECT_EQ(std::tie(problems[1].slot, problems[1].tick, problems[1].part, problems[1].kind),
        std::make_tuple(Slot{6}, Tick{150}, std::size_t{1}, std::string("no-note")));
    EXPECT_EQ(problemMessage(problems[0]), "\"Twin\": No melody note starts on this slot.");
    EXPECT_EQ(problemMessage(problems[1]), "\"kle\": No melody note starts on this slot.");

    // Ticks, not slots, decide the first tick and the first note: a note at tick 4 of slot 0
    // has a lyric on tick 2 before it, and one on tick 4 is neither at tick zero nor early.
    Song late = loadSpec({{"Melody", 0, 0, test::notesAt({4, 96})}});
    late.Lyrics().setColumn(0, {{2, "\\Twin"}, {4, "kle"}});
    std::vector<std::tuple<Tick, std::string>> found;
    for (const Problem& p : checkSong(late))
        found.emplace_back(p.tick, p.kind);
    EXPECT_EQ(found, (std::vector<std::tuple<Tick, std::string>>{{2, "before-first-note"}}));
    late.Lyrics().setColumn(0, {{0, "\\Twin"}});
    EXPECT_EQ(checkSong(late).front().kind, "tick-zero");
    // The information texts name no syllable.
    late.FileInfo1 = "\x81";
    late.Encoding = "windows-1252";
    EXPECT_EQ(problemMessage(checkSong(late).back()), "File Info line 1 is not valid text in windows-1252.");
}

TEST(SongChecks, TextsAreCheckedInTheSongsEncodingAndLinesCountCharacters)
{
    Song song = checkedSong();
    song.Encoding = "UTF-8";
    // Forty two-byte characters make a line of 40, not 80; a lone lead byte is not UTF-8.
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "\xC3\xA9";
    EXPECT_EQ(kinds(check(song, {{4, "\\" + forty}, {8, "/\xC3"}})),
        (std::vector<std::pair<Slot, std::string>>{{8, "unencodable"}}));
    // The check and the decoder given replace the core's own.
    song.FileInfo1 = "x";
    song.Lyrics().set(4, "\\Twin");
    const std::vector<Problem> problems = checkSong(
        song, [](std::string_view bytes) { return bytes.find('x') == std::string_view::npos; },
        [](std::string_view) { return std::string(41, 'z'); });
    EXPECT_EQ(kinds(problems),
        (std::vector<std::pair<Slot, std::string>>{{0, "unencodable"}, {4, "line-too-long"}, {4, "no-marks"}}));
    EXPECT_EQ(problems.front().message, "File Info line 1 is not valid text in UTF-8.");
}

} // namespace
} // namespace tw::lyrics
