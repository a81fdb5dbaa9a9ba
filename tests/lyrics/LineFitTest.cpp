// Each line of the lyrics text against the notes of the phrase it lies on, before placing
// (where placing would put it) and after (where it was placed).
#include "lyrics/LineFit.h"
#include "lyrics/Placement.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

namespace tw::lyrics {
namespace {

constexpr int kDivision = 96;

// Quarter notes, with a rest of a beat after every `phrase` of them.
std::vector<MelodyNote> phrases(std::size_t count, std::size_t phrase)
{
    std::vector<MelodyNote> notes;
    Tick tick = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0 && k % phrase == 0)
            tick += kDivision;
        notes.push_back({tick, slotOfTick(tick, kDivision), 60, kDivision * 9 / 10});
        tick += kDivision;
    }
    return notes;
}

TEST(LineFit, ALineCountsItsSyllablesAndMarksAgainstItsPhrasesNotes)
{
    const std::vector<MelodyNote> notes = phrases(12, 4);
    using Notes = std::vector<std::optional<std::size_t>>;
    struct Case {
        const char* text;
        Notes noteOf;
        std::vector<std::pair<std::size_t, std::size_t>> needsAndNotes; // per line
        std::vector<bool> fits;
    };
    const Case cases[] = {
        // "Glo" held over the second note: 3 syllables on a 4-note phrase, until marked.
        {"Glo-ri-a\nin ex-cel-sis", {0, 2, 3, 4, 5, 6, 7}, {{3, 4}, {4, 4}}, {false, true}},
        {"Glo_-ri-a\nin ex-cel-sis", {0, 2, 3, 4, 5, 6, 7}, {{4, 4}, {4, 4}}, {true, true}},
        // The last syllable sung on over the phrase's last notes: they are the line's.
        {"a-men\nso be it", {0, 1, 4, 5, 6}, {{2, 4}, {3, 4}}, {false, false}},
        {"a-men _ _\nso be it _", {0, 1, 4, 5, 6}, {{4, 4}, {4, 4}}, {true, true}},
        // "ev-er~y" sung "ev-ery": the marked join fits, an unmarked one does not.
        {"ev-er~y day now\nev-er-y day\nnow", {0, 1, 1, 2, 3, 4, 5, 5, 6, 7}, {{4, 4}, {4, 3}, {1, 1}},
            {true, false, true}},
        // The text's last line: sung on until the melody breathes, but not through the song's
        // last notes when no breath comes before its end.
        {"one two three four\nfive six", {0, 1, 2, 3, 4, 5}, {{4, 4}, {2, 4}}, {true, false}},
        {"one two three four\nfive six se-ven\nnine ten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{4, 4}, {4, 4}, {2, 2}},
            {true, true, true}},
        // A line left over lies nowhere.
        {"one two three four\nfive", {0, 1, 2, 3, std::nullopt}, {{4, 4}, {1, 0}}, {true, false}},
    };
    for (const Case& c : cases) {
        const std::vector<Syllable> syllables = parseSyllables(c.text);
        const std::vector<LineFit> fits = lineFits(c.text, syllables, c.noteOf, notes, kDivision);
        ASSERT_EQ(fits.size(), c.needsAndNotes.size()) << c.text;
        for (std::size_t k = 0; k < fits.size(); ++k) {
            EXPECT_EQ(fits[k].line, k) << c.text;
            EXPECT_EQ(std::pair(fits[k].needs, fits[k].notes), c.needsAndNotes[k]) << c.text << " line " << k;
            EXPECT_EQ(fits[k].fits(), c.fits[k]) << c.text << " line " << k;
        }
    }
    // Blank lines between verses count as lines of the text.
    const std::string verses = "one two three four\n\nfive six se-ven";
    const std::vector<LineFit> fits = lineFits(verses, parseSyllables(verses), Notes{0, 1, 2, 3, 4, 5, 6, 7}, notes, kDivision);
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_EQ(fits[1].line, 2u);
}

TEST(LineFit, TheTextFitsWherePlacingPutsItAndThenWhereItWasPlaced)
{
    // Two four-note phrases of the melody, track 1.
    Song song = test::loadSpec({{"Melody", 0, std::nullopt, test::line({0, 2, 4, 6, 16, 18, 20, 22})}});
    const std::string text = "a b c d\ne f g h\n";
    TextFit before = fitText(song, 1, 0, text, song.SongLength);
    EXPECT_FALSE(before.asPlaced);
    ASSERT_EQ(before.lines.size(), 2u);
    EXPECT_TRUE(before.lines[0].fits() && before.lines[1].fits());

    const PlacementPlan plan = planPlacement(song, 1, 0, parseSyllables(text), 0, song.SongLength);
    applyPlacement(song, plan);
    const TextFit placed = fitText(song, 1, 0, text, song.SongLength);
    EXPECT_TRUE(placed.asPlaced);
    EXPECT_EQ(placed.lines, before.lines);

    // A syllable short in the first line: the text no longer is the song's, and that line
    // shows it, the placement starting where the song's lyrics start.
    const TextFit edited = fitText(song, 1, 12, "a b c\ne f g h\n", song.SongLength);
    EXPECT_FALSE(edited.asPlaced);
    ASSERT_EQ(edited.lines.size(), 2u);
    EXPECT_FALSE(edited.lines[0].fits());
    EXPECT_TRUE(edited.lines[1].fits());
    EXPECT_EQ(edited.lines[1].notes, 4u);
}

} // namespace
} // namespace tw::lyrics
