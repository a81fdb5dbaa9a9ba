// The melody guess on a few arrangements, and the add-lyric jump along the melody.
#include "model/MelodyGuess.h"
#include "model/Texts.h"
#include "support/SongFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// Three pitches start together on each slot, so no note in such a track sounds alone.
std::vector<Chord> chords(const std::vector<Slot>& slots)
{
    std::vector<Chord> out;
    for (Slot s : slots)
        out.push_back({s, {55, 60, 64}});
    return out;
}

// Twelve notes against four: a case gives kMany to the track that would win on note count alone,
// or kFew to one that must win for another reason.
const std::vector<Slot> kMany{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22};
const std::vector<Slot> kFew{0, 4, 8, 12};

// Five phrases of five eighth notes with a breath of two beats after each.
std::vector<Slot> phrases()
{
    // Phrase p starts at slot 18p. The first has notes at 0, 2, 4, 6 and 8 and the second begins
    // at 18, so ten slots separate the two onsets where two is the usual step. That makes 25 notes
    // in all.
    std::vector<Slot> out;
    for (Slot p = 0; p < 5; ++p)
        for (Slot k = 0; k < 5; ++k)
            out.push_back(p * 18 + k * 2);
    return out;
}

// Forty eighth notes without a breath.
std::vector<Slot> unbroken()
{
    // With 40 notes against the 25 in phrases(), this line would win if only the count mattered.
    std::vector<Slot> out;
    for (Slot k = 0; k < 40; ++k)
        out.push_back(k * 2);
    return out;
}

// Two pitches twelve semitones apart start together, so neither sounds alone, yet the guess has to
// take the pair as one voice.
std::vector<Chord> octaves(const std::vector<Slot>& slots)
{
    std::vector<Chord> out;
    for (Slot s : slots)
        out.push_back({s, {67, 79}});
    return out;
}

// melody is the expected track number counted from 1, with 0 for no melody. In the track specs the
// channel counts from 0, so 9 is the drum channel.
struct GuessCase {
    const char* what;
    std::vector<TrackSpec> tracks;
    int melody;
};

TEST(MelodyGuess, PicksTheTrackToSingTo)
{
    // Most cases set a single reason against a busier rival. A singing name wins over note count
    // and over phrasing, but only on a track that has notes and is not drums. Between plain lines
    // the larger count decides, and the first track wins a tie. Chords, drums and lines outside C3
    // to C6 are not chosen as lines, and if nothing else is left the answer is 0.
    const GuessCase cases[] = {
        {"a singing name wins over a busier line",
            {{"Guitar", 0, 25, line(kMany)}, {"Lead Vocal", 1, 52, line(kFew)}}, 2},
        {"names in any letter case", {{"Bass", 0, 33, line(kMany, 40)}, {"VOX", 1, 0, line(kFew)}}, 2},
        {"French", {{"Piano", 0, 0, line(kMany)}, {"Voix principale", 1, 0, line(kFew)}}, 2},
        {"German", {{"Piano", 0, 0, line(kMany)}, {"GESANG", 1, 0, line(kFew)}}, 2},
        {"German, accompaniment first", {{"Begleitung", 0, 0, line(kMany)}, {"Stimme 1", 1, 0, line(kFew)}}, 2},
        {"an accented capital, in Windows-1252", {{"Piano", 0, 0, line(kMany)}, {"M\xC9" "LODIE", 1, 0, line(kFew)}}, 2},
        {"Spanish voice", {{"Piano", 0, 0, line(kMany)}, {"Voz", 1, 0, line(kFew)}}, 2},
        {"the first singing name of two", {{"Melody", 0, 0, line(kFew)}, {"Vocals", 1, 0, line(kMany)}}, 1},
        {"a singing name on drums does not count", {{"Vox perc", 9, 0, line(kMany, 38)}, {"Flute", 1, 73, line(kFew)}}, 2},
        {"a singing name without notes does not count", {{"Words", 0, 0, {}}, {"Flute", 1, 73, line(kFew)}}, 2},
        {"a line beats chords with more notes", {{"Piano", 0, 0, chords(kMany)}, {"Flute", 1, 73, line(kFew)}}, 2},
        {"the busiest of two lines", {{"Oboe", 0, 68, line(kFew)}, {"Flute", 1, 73, line(kMany)}}, 2},
        {"equal lines: the first", {{"Oboe", 0, 68, line(kFew)}, {"Flute", 1, 73, line(kFew)}}, 1},
        {"a bass line lies below C3", {{"Bass", 0, 33, line(kMany, 36)}, {"Flute", 1, 73, line(kFew, 72)}}, 2},
        {"a piccolo line lies above C6", {{"Piccolo", 0, 72, line(kMany, 96)}, {"Oboe", 1, 68, line(kFew, 60)}}, 2},
        {"drums never", {{"Kit", 9, 0, line(kMany, 60)}}, 0},
        {"none fits: chords and a bass", {{"Piano", 0, 0, chords(kMany)}, {"Bass", 1, 33, line(kMany, 36)}}, 0},
        {"a lead guitar is not a singer", {{"Lead Guitar", 0, 29, line(kFew)}, {"Flute", 1, 73, line(kMany)}}, 2},
        {"a synth lead neither", {{"Synth Lead", 0, 81, line(kFew)}, {"Oboe", 1, 68, line(kMany)}}, 2},
        {"a voice instrument beats a busier line", {{"Flute", 0, 73, line(kMany)}, {"", 1, 53, line(kFew)}}, 2},
        {"a choir in chords still sings", {{"Piano", 0, 0, chords(kMany)}, {"", 1, 52, chords(kFew)}}, 2},
        {"a line doubled at the octave is one line", {{"Piano", 0, 0, chords(kMany)}, {"Flute", 1, 73, octaves(kFew)}}, 2},
        {"a line that breathes beats a busier one that does not",
            {{"Oboe", 0, 68, line(unbroken())}, {"Flute", 1, 73, line(phrases())}}, 2},
        {"a singing name still beats a line that breathes",
            {{"Flute", 0, 73, line(phrases())}, {"Vocal", 1, 0, line(unbroken())}}, 2},
    };
    for (const GuessCase& c : cases) {
        // The guess is made while the song loads, so the test reads the result from the song
        // instead of calling the chooser.
        const Song song = loadSpec(c.tracks);
        EXPECT_EQ(song.MelodyTrack, c.melody) << c.what;
    }
}

TEST(MelodyGuess, MostlyLeavesRoomForAFewChordsAndLeaps)
{
    // Three of four notes alone and in range is enough; fewer is not.
    std::vector<Chord> mostlyLine = line({0, 4, 8}, 67);
    // Both added pitches are within singing range, so only the share of notes that sound alone
    // changes.
    mostlyLine.push_back({12, {67, 71}}); // a double stop: 3 of 5 notes alone, 60 %
    EXPECT_EQ(loadSpec({{"", 0, 0, mostlyLine}}).MelodyTrack, 0);
    mostlyLine = line({0, 4, 8, 16, 20, 24}, 67);
    // 6 of 8 is exactly three quarters, so the bound itself still counts as a line. The pair at
    // slot 12 is appended after slot 24; the list is not in slot order here.
    mostlyLine.push_back({12, {67, 71}}); // 6 of 8 alone
    EXPECT_EQ(loadSpec({{"", 0, 0, mostlyLine}}).MelodyTrack, 1);

    std::vector<Chord> leaps = line({0, 4, 8}, 67);
    // Here every note sounds alone and only the range is tried: 3 of 4 in range is just enough, 3
    // of 5 is not.
    leaps.push_back({12, {30}}); // one low note of four
    EXPECT_EQ(loadSpec({{"", 0, 0, leaps}}).MelodyTrack, 1);
    leaps.push_back({16, {30}}); // two of five
    EXPECT_EQ(loadSpec({{"", 0, 0, leaps}}).MelodyTrack, 0);
}

TEST(MelodyGuess, TheExampleSongsMelodyIsItsTune)
{
    Song song;
    QuietSink sink;
    ASSERT_TRUE(loadSong(song, exampleSong().string(), false, sink).ok);
    ASSERT_EQ(song.MelodyTrack, 1);
    // The add-lyric jump used to stop on the accompaniment's chords at 16, 20 and 28.
    const Slot songLength = song.Lyrics().size() - 1;
    std::vector<Slot> stops;
    // Each jump starts from the stop before it, so one wrong stop also shifts those that follow.
    // value() throws if the song has no melody to follow.
    Slot s = 8;
    for (int i = 0; i < 4; ++i)
        stops.push_back(s = nextMelodySlot(song, s, songLength).value());
    EXPECT_EQ(stops, (std::vector<Slot>{12, 20, 24, 30}));
}

TEST(MelodyGuess, TheTrackHoldingTheLyricsIsSungAndTheReasonIsGiven)
{
    // The three tracks are equal in every count, so only the name, the program or the lyrics can
    // decide between them.
    std::vector<TrackInfo> tracks(3);
    for (int i = 0; i < 3; ++i) {
        tracks[static_cast<std::size_t>(i)].Number = i + 1;
        tracks[static_cast<std::size_t>(i)].NoteCount = 40;
        tracks[static_cast<std::size_t>(i)].SoloNotes = 40;
        tracks[static_cast<std::size_t>(i)].NotesInSingingRange = 40;
    }
    tracks[0].Name = "Vocal";
    EXPECT_EQ(chooseMelody(tracks), (MelodyChoice{1, MelodyReason::Named}));
    // The second argument is the track that holds the lyrics, and it wins even over the singing
    // name still set on track 1.
    EXPECT_EQ(chooseMelody(tracks, 3), (MelodyChoice{3, MelodyReason::HoldsLyrics}));
    // The reasons are taken away one at a time, so the order of these steps matters: without the
    // name the voice program on track 2 decides, and without that the three equal lines fall back
    // to the first.
    tracks[0].Name.clear();
    tracks[1].Program = 53;
    EXPECT_EQ(chooseMelody(tracks), (MelodyChoice{2, MelodyReason::Voice}));
    tracks[1].Program.reset();
    EXPECT_EQ(chooseMelody(tracks), (MelodyChoice{1, MelodyReason::Line}));
    EXPECT_EQ(reasonText(MelodyReason::Named), "named for singing");
    // The reason is stored on the song along with the choice. Track 2 wins with 25 notes against
    // 40 because of the breaths between its phrases.
    const Song phrased = loadSpec({{"Oboe", 0, 68, line(unbroken())}, {"Flute", 1, 73, line(phrases())}});
    EXPECT_EQ(phrased.MelodyGuessReason, MelodyReason::Phrases);
    EXPECT_EQ(reasonText(MelodyReason::Phrases), "one line sung in phrases");
    EXPECT_EQ(texts::melodyStatus(6, "Vocal", reasonText(MelodyReason::Named)), "Melody: track 6, Vocal (named for singing)");
}

TEST(MelodyGuess, TheStatusBarNamesIt)
{
    EXPECT_EQ(texts::melodyStatus(3, "Lead Vocal"), "Melody: track 3, Lead Vocal");
    EXPECT_EQ(texts::melodyStatus(1, ""), "Melody: track 1");
    // Track number 0 means no melody, and any name passed with it is dropped.
    EXPECT_EQ(texts::melodyStatus(0, "ignored"), "Melody: none");
}

TEST(MelodyGuess, TheJumpEndsAtTheSongsEndOrDefersWithoutAMelody)
{
    // The piano's chords at 0, 4, 8 and 12 lie around the melody's notes at 2 and 6, so a jump
    // that looked at all tracks would stop at 4 instead of 6.
    Song song = loadSpec({{"Flute", 0, 73, line({2, 6})}, {"Piano", 1, 0, chords({0, 4, 8, 12})}});
    ASSERT_EQ(song.MelodyTrack, 1);
    const Slot end = song.Lyrics().size() - 1;
    EXPECT_EQ(nextMelodySlot(song, 0, end), 2);
    // The search begins after the given slot: from the note at 2 it goes on to 6 and does not
    // stay.
    EXPECT_EQ(nextMelodySlot(song, 2, end), 6);
    // With no melody note left, the jump goes to the last slot, which the caller passes in.
    EXPECT_EQ(nextMelodySlot(song, 6, end), end);
    EXPECT_EQ(nextMelodySlot(song, 0, 1), 1); // a note beyond the last slot is not reached
    song.MelodyTrack = 0;
    // An empty result differs from the end slot: it tells the caller that there is no melody and
    // that it has to find a stop some other way.
    EXPECT_EQ(nextMelodySlot(song, 0, end), std::nullopt);
    song.MelodyTrack = 7; // a stale choice never reads outside the tracks
    EXPECT_EQ(nextMelodySlot(song, 0, end), std::nullopt);
}

} // namespace
} // namespace tw::test
