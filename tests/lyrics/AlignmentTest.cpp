// Aligning a text with a melody as a singer sings it: lines on the melody's phrases, held
// notes, fills, intros and solos left unsung, a word's syllables sharing a note, and how sure
// each line's placement is.
#include "lyrics/Alignment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tw::lyrics {
namespace {

constexpr int kDivision = 96; // ticks a quarter note

// A melody written in quarter-note beats: notes sounding nine tenths of their value, rests.
class Melody {
public:
    Melody& note(double beats, int pitch = 67)
    {
        const Tick length = static_cast<Tick>(beats * kDivision);
        notes.push_back({m_tick, slotOfTick(m_tick, kDivision), pitch, length * 9 / 10});
        m_tick += length;
        return *this;
    }
    Melody& notes_(int count, double beats)
    {
        for (int i = 0; i < count; ++i)
            note(beats, 60 + i % 5);
        return *this;
    }
    Melody& rest(double beats)
    {
        m_tick += static_cast<Tick>(beats * kDivision);
        return *this;
    }
    // The index the next note will have.
    std::size_t next() const { return notes.size(); }

    std::vector<MelodyNote> notes;

private:
    Tick m_tick = 0;
};

std::vector<std::optional<std::size_t>> run(std::size_t first, std::size_t count)
{
    std::vector<std::optional<std::size_t>> out;
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(first + k);
    return out;
}

std::vector<std::optional<std::size_t>> concat(std::vector<std::vector<std::optional<std::size_t>>> parts)
{
    std::vector<std::optional<std::size_t>> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Seven syllables to a line, sung on six quarter notes and a half note.
Melody& sungLine(Melody& m)
{
    for (int k = 0; k < 6; ++k)
        m.note(1, 60 + k);
    return m.note(2, 67);
}

const std::vector<Syllable> kTwinkle = parseSyllables("Twin-kle, twin-kle, lit-tle star,\nhow I won-der what you are!\n\n"
                                                     "Up a-bove the world so high,\nlike a dia-mond in the sky.");

TEST(Alignment, NotesBetweenLinesAndVersesGoUnsung)
{
    // A fill between two lines, a solo between the verses, an outro.
    Melody m;
    sungLine(m).rest(1);
    m.notes_(3, 0.25).rest(0.25); // a fill in the melody track
    const std::size_t line2 = m.next();
    sungLine(m).rest(2);
    m.notes_(12, 0.5).rest(4); // a solo
    const std::size_t line3 = m.next();
    sungLine(m).rest(1);
    const std::size_t line4 = m.next();
    sungLine(m).rest(1);
    m.notes_(6, 0.5); // outro
    ASSERT_EQ(kTwinkle.size(), 28u);
    const Alignment a = alignSyllables(kTwinkle, m.notes, kDivision);
    EXPECT_EQ(a.noteOf, concat({run(0, 7), run(line2, 7), run(line3, 7), run(line4, 7)}));
    EXPECT_EQ(a.leftOver, 0u);
    EXPECT_EQ(a.joinedCount, 0u);
    for (const AlignedLine& line : a.lines)
        EXPECT_FALSE(line.uncertain()) << line.firstSyllable;
}

TEST(Alignment, AStartChosenAtTheEndOfTheIntroMovesToTheSinging)
{
    // The user's start is two notes early, on the end of the intro.
    Melody m;
    m.note(0.5, 55).note(0.5, 57).rest(2);
    const std::size_t line1 = m.next();
    sungLine(m).rest(1);
    const std::size_t line2 = m.next();
    sungLine(m).rest(4);
    const std::size_t line3 = m.next();
    sungLine(m).rest(1);
    const std::size_t line4 = m.next();
    sungLine(m);
    const Alignment a = alignSyllables(kTwinkle, m.notes, kDivision);
    EXPECT_EQ(a.noteOf, concat({run(line1, 7), run(line2, 7), run(line3, 7), run(line4, 7)}));
}

TEST(Alignment, ASyllableHeldOverSeveralNotesKeepsTheNextLineOnItsPhrase)
{
    // "lit" slurred over two notes inside its line, "star" sung over three at its end.
    Melody m;
    m.notes_(4, 1).rest(1);
    const std::size_t line2 = m.next();
    m.note(0.5, 67).note(0.5, 69).note(1, 67).note(0.5, 72).note(0.25, 71).note(0.25, 69).rest(1);
    const std::size_t line3 = m.next();
    m.notes_(4, 1);
    const Alignment a =
        alignSyllables(parseSyllables("Twin-kle, twin-kle\nlit-tle star\nhow I won-der"), m.notes, kDivision);
    ASSERT_EQ(a.noteOf.size(), 11u);
    EXPECT_EQ(std::vector(a.noteOf.begin(), a.noteOf.begin() + 4), run(0, 4));
    EXPECT_EQ(a.noteOf[4], line2);
    EXPECT_LT(*a.noteOf[5], *a.noteOf[6]);
    EXPECT_LT(*a.noteOf[6], line3);
    EXPECT_EQ(std::vector(a.noteOf.begin() + 7, a.noteOf.end()), run(line3, 4));
    EXPECT_EQ(a.leftOver, 0u);
    ASSERT_EQ(a.lines.size(), 3u);
    EXPECT_FALSE(a.lines[1].uncertain());
}

TEST(Alignment, AWordSungInFewerNotesThanItsSyllablesSharesOne)
{
    // "ev-er-y day" sung "ev-ery day" on three notes.
    Melody m;
    m.notes_(3, 1).rest(1);
    const std::size_t next = m.next();
    m.notes_(2, 1);
    const Alignment a = alignSyllables(parseSyllables("ev-er-y day\nso long"), m.notes, kDivision);
    ASSERT_EQ(a.noteOf.size(), 6u);
    EXPECT_EQ(a.joinedCount, 1u);
    EXPECT_TRUE(a.joined[1] || a.joined[2]);
    EXPECT_EQ(a.noteOf[3], 2u) << "day";
    EXPECT_EQ(a.noteOf[4], next);
    EXPECT_EQ(a.noteOf[5], next + 1);
}

TEST(Alignment, TheTextsMarksDecideHeldNotesAndJoins)
{
    // "Glo_-ri-a" holds its first syllable over the second note; "ev-er~y" may be sung
    // "ev-ery" and is, where the melody has a note fewer.
    Melody m;
    m.notes_(4, 1).rest(1);
    const std::size_t line2 = m.next();
    m.notes_(3, 1).rest(1);
    const std::size_t line3 = m.next();
    m.notes_(2, 1);
    const Alignment a = alignSyllables(parseSyllables("Glo_-ri-a\nev-er~y day\nso long"), m.notes, kDivision);
    ASSERT_EQ(a.noteOf.size(), 9u);
    EXPECT_EQ(a.noteOf[0], 0u);
    EXPECT_EQ(a.noteOf[1], 2u);
    EXPECT_EQ(a.noteOf[2], 3u);
    EXPECT_EQ(a.noteOf[3], line2);
    EXPECT_EQ(a.noteOf[4], line2 + 1);
    EXPECT_TRUE(a.joined[5]) << "the join falls on the marked break";
    EXPECT_EQ(a.noteOf[6], line2 + 2);
    EXPECT_EQ(a.noteOf[7], line3);
    ASSERT_EQ(a.lines.size(), 3u);
    EXPECT_EQ(a.lines[0].held, 1u);
    EXPECT_EQ(a.lines[0].notes, 4u);
    EXPECT_FALSE(a.lines[0].uncertain());
    EXPECT_FALSE(a.lines[1].uncertain());
}

TEST(Alignment, APickupStartsItsLine)
{
    // The second line starts on an upbeat eighth after a rest, before the bar.
    Melody m;
    m.notes_(4, 1).rest(1.5);
    const std::size_t pickup = m.next();
    m.note(0.5).note(2).note(1).note(1).note(2);
    const Alignment a = alignSyllables(parseSyllables("one two three four\nand a-way we go"), m.notes, kDivision);
    EXPECT_EQ(std::vector(a.noteOf.begin() + 4, a.noteOf.end()), run(pickup, 5));
}

TEST(Alignment, TooFewOrNoNotesLeaveSyllablesOver)
{
    const std::vector<Syllable> text = parseSyllables("a b c");
    const Alignment none = alignSyllables(text, {}, kDivision);
    EXPECT_EQ(none.noteOf, (std::vector<std::optional<std::size_t>>(3)));
    EXPECT_EQ(none.leftOver, 3u);
    EXPECT_TRUE(alignSyllables({}, Melody().notes_(3, 1).notes, kDivision).noteOf.empty());
}

TEST(Alignment, ALineThatDoesNotFitItsPhraseIsUncertain)
{
    // The first line has six syllables for four notes: it cannot lie well.
    Melody m;
    m.notes_(4, 1).rest(2);
    m.notes_(4, 1).rest(2);
    m.notes_(4, 1);
    const Alignment a = alignSyllables(parseSyllables("Twin-kle twin-kle lit-tle\nhow I won-der\nup a-bove the"),
        m.notes, kDivision);
    ASSERT_EQ(a.lines.size(), 3u);
    EXPECT_TRUE(a.lines[0].uncertain());
    EXPECT_FALSE(a.lines[2].uncertain());
}

TEST(Alignment, AMelodyWithoutBreathsGoesOnePerNote)
{
    Melody m;
    m.notes_(12, 0.5);
    const Alignment a = alignSyllables(parseSyllables("one two three\nfour five six\nse-ven eight"), m.notes, kDivision);
    EXPECT_EQ(a.noteOf, run(0, 9));
    for (const AlignedLine& line : a.lines)
        EXPECT_FALSE(line.uncertain());
}

} // namespace
} // namespace tw::lyrics
