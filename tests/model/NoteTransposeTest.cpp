// Song > Transpose Notes in the model: every note but the drums' moves, through the edit
// history's edit and back, and a note that would leave the keyboard refuses the move.
#include "model/NoteTranspose.h"
#include "model/SongEdit.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// A chord on channel 1 at slot 0, a drum track, and one track with both kinds of notes.
Song songWithDrums()
{
    Song song = loadSpec({
        {"Piano", 0, 0, {{0, {60, 64, 67}}, {4, {72}}}},
        {"Kit", 9, 0, {{0, {36}}, {2, {42}}}},
    });
    return song;
}

TEST(NoteTranspose, TheEditMovesEveryNoteButTheDrumsAndBack)
{
    Song song = songWithDrums();
    const std::vector<std::vector<int>> before = pitchesOf(song);
    const std::vector<TrackInfo> infosBefore = song.TrackInfos;
    const int melody = song.MelodyTrack;
    const SongEdit edit = SongEdit::ofTranspose(5);
    ASSERT_FALSE(edit.empty());

    edit.apply(song, true);
    EXPECT_EQ(pitchesOf(song), (std::vector<std::vector<int>>{{65, 69, 72, 77}, {36, 42}}));
    EXPECT_EQ(song.NoteTranspose, 5);
    EXPECT_EQ(rangeText(song.TrackInfos[0]), "F4\u2013F5") << "the Tracks dialog's range follows";
    EXPECT_EQ(rangeText(song.TrackInfos[1]), rangeText(infosBefore[1]));
    EXPECT_EQ(song.MelodyTrack, melody);

    edit.apply(song, false);
    EXPECT_EQ(pitchesOf(song), before);
    EXPECT_EQ(song.NoteTranspose, 0);
    EXPECT_EQ(song.TrackInfos, infosBefore) << "every count as the load made it";

    // Two steps add up, and undoing the first of them leaves the second.
    SongEdit::ofTranspose(-3).apply(song, true);
    SongEdit::ofTranspose(12).apply(song, true);
    EXPECT_EQ(song.NoteTranspose, 9);
    SongEdit::ofTranspose(-3).apply(song, false);
    EXPECT_EQ(song.NoteTranspose, 12);
    EXPECT_EQ(pitchesOf(song)[0].front(), 72);
}

TEST(NoteTranspose, ZeroSemitonesIsNoEdit)
{
    Song song = songWithDrums();
    const std::vector<std::vector<int>> before = pitchesOf(song);
    EXPECT_TRUE(SongEdit::ofTranspose(0).empty());
    EXPECT_EQ(transposeRefusal(song, 0), std::nullopt);
    transposeNotes(song, 0);
    EXPECT_EQ(pitchesOf(song), before);
    EXPECT_EQ(song.NoteTranspose, 0);
}

// Drum notes stay wherever they are, so only the other notes can refuse a move. Bars count
// as the status bar counts them, from the song's time signatures.
TEST(NoteTranspose, ANoteThatWouldLeaveTheKeyboardIsNamed)
{
    Song song = loadSpec({
        {"Lead", 0, 0, {{0, {60}}, {20, {120}}}}, // C9 in bar 2
        {"Kit", 9, 0, {{0, {127}}, {0, {0}}}},
        {"Bass", 1, 0, {{3, {24}}, {40, {5}}}},   // F-1 in bar 3
    });
    const struct {
        int semitones;
        std::optional<std::string> refusal;
    } cases[] = {
        {7, std::nullopt},
        {8, "Transpose Notes: the note C9 in bar 2 of track 1 would go above the highest note."},
        {24, "Transpose Notes: the note C9 in bar 2 of track 1 would go above the highest note."},
        {-5, std::nullopt},
        {-6, "Transpose Notes: the note F-1 in bar 3 of track 3 would go below the lowest note."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.semitones);
        EXPECT_EQ(transposeRefusal(song, c.semitones), c.refusal);
    }

    song.Meter.add(0, 3, 2); // 3/4: 12 slots a bar
    EXPECT_EQ(transposeRefusal(song, -6),
        "Transpose Notes: the note F-1 in bar 4 of track 3 would go below the lowest note.");
}

} // namespace
} // namespace tw::test
