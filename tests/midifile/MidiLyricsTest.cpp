// Load MID File of a file whose tracks already hold lyrics: where they are found, how line
// ends of the recommended practice become the karaoke marks, and the save that holds each
// word once.
#include "WriterFixtures.h"

#include <fstream>
#include <map>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

struct Syllable {
    std::uint64_t delta;
    std::string text;
};

// Conductor, a melody track with the syllables as lyric (or text) events, an accompaniment.
MidiBuilder songWith(const std::vector<Syllable>& syllables, std::uint8_t type = 0x05)
{
    MidiBuilder b(1, 96);
    b.addTrack().text(0, "Copyright nobody").tempo(0, 500000).endOfTrack();
    MidiTrack& melody = b.addTrack().trackName(0, "Melody").noteOn(0, 0, 60);
    for (const Syllable& s : syllables)
        melody.meta(s.delta, type, s.text);
    melody.noteOff(24, 0, 60).endOfTrack();
    b.addTrack().noteOn(0, 1, 40).noteOff(960, 1, 40).endOfTrack();
    return b;
}

std::map<Slot, std::string> lyricsOfMidiLoad(const Bytes& bytes, LoadResult* result = nullptr)
{
    Song song;
    RecordingSink sink;
    MemorySource file(bytes);
    LoadResult loaded = loadSong(song, "song.mid", file, false, sink);
    EXPECT_TRUE(loaded.ok) << loaded.failure;
    if (result)
        *result = loaded;
    return song.Lyrics().nonEmpty();
}

struct MarkCase {
    const char* name;
    std::vector<Syllable> syllables; // 24 ticks (one slot) apart unless said
    std::map<Slot, std::string> lyrics;
};

const MarkCase kMarkCases[] = {
    {"CrEndsALine", {{0, "Hel"}, {24, "lo\r"}, {24, "world"}}, {{0, "Hel"}, {1, "lo"}, {2, "/world"}}},
    {"LfEndsAParagraph", {{0, "One\n"}, {24, "Two"}}, {{0, "One"}, {1, "\\Two"}}},
    {"CrLfEndsAParagraph", {{0, "One\r\n"}, {24, "Two"}}, {{0, "One"}, {1, "\\Two"}}},
    {"ALineEndOfItsOwnMarksTheNextLyric", {{0, "One"}, {24, "\r"}, {24, "Two"}}, {{0, "One"}, {2, "/Two"}}},
    {"ALineEndInTheSameSlotLeavesTheLyricThere", {{0, "One"}, {0, "\n"}, {24, "Two"}}, {{0, "One"}, {1, "\\Two"}}},
    {"ALeadingLineEndMarksItsOwnLyric", {{0, "One"}, {24, "\rTwo"}}, {{0, "One"}, {1, "/Two"}}},
    {"AnExistingMarkIsKept", {{0, "One\r"}, {24, "\\Two"}}, {{0, "One"}, {1, "\\Two"}}},
    {"NoLineEndsNoMarks", {{0, "a "}, {24, "b"}}, {{0, "a "}, {1, "b"}}},
};

class LineMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(LineMarks, BecomeTheKaraokeMarksOfTheNextLyric)
{
    EXPECT_EQ(lyricsOfMidiLoad(songWith(GetParam().syllables).bytes()), GetParam().lyrics);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineMarks, testing::ValuesIn(kMarkCases),
    [](const testing::TestParamInfo<MarkCase>& p) { return p.param.name; });

// A MIDI file's text events are lyrics only when laid out as karaoke lyrics.
TEST(MidiLyrics, TextEventsCountOnlyWithParagraphOrLineMarks)
{
    LoadResult result;
    EXPECT_TRUE(lyricsOfMidiLoad(songWith({{0, "Verse one"}, {24, "Chorus"}}, 0x01).bytes(), &result).empty());
    EXPECT_FALSE(result.lyricsFound);
    EXPECT_EQ(lyricsOfMidiLoad(songWith({{0, "\\Hel"}, {24, "lo"}, {24, "/world"}}, 0x01).bytes(), &result),
        (std::map<Slot, std::string>{{0, "\\Hel"}, {1, "lo"}, {2, "/world"}}));
    EXPECT_TRUE(result.lyricsFound);
}

TEST(MidiLyrics, AFileWithoutLyricsLoadsAsBefore)
{
    Song song;
    RecordingSink sink;
    Bytes bytes = songWith({}).bytes();
    MemorySource file(bytes);
    LoadResult result = loadSong(song, "song.mid", file, false, sink);
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.lyricsFound);
    EXPECT_TRUE(song.DroppedEvents.empty());
    EXPECT_EQ(song.TargetPath, "");
}

// The lyrics go to the new words track as texts; the melody track's lyric events, for players
// that read only those, are written there again from the song's lyrics, at the same ticks.
TEST(MidiLyrics, SavingMovesThemToTheWordsTrackAndKeepsTheLyricEventsInStep)
{
    TempDir dir;
    RecordingSink sink;
    fs::path path = songWith({{0, "Hel"}, {24, "lo\r"}, {24, "world"}}).writeTo(dir / "song.mid");
    Song song;
    LoadResult result = loadSong(song, path.string(), false, sink);
    ASSERT_TRUE(result.ok && result.lyricsFound);
    EXPECT_EQ(song.TargetPath, "");
    WriteKar(song, (dir / "song.kar").string(), result.songLength, sink);

    MidoFile saved = readWithMido(dir / "song.kar");
    ASSERT_EQ(saved.error, "");
    ASSERT_EQ(saved.tracks.size(), 5u);
    EXPECT_EQ(saved.tracks[2].texts,
        (std::vector<std::pair<std::int64_t, std::string>>{{0, "@LENGL"}, {0, "Hel"}, {24, "lo"}, {48, "/world"}}));
    for (std::size_t t : {0u, 4u})
        EXPECT_TRUE(saved.tracks[t].lyrics.empty()) << "track " << t;
    EXPECT_EQ(saved.tracks[3].lyrics,
        (std::vector<std::pair<std::int64_t, std::string>>{{0, "Hel"}, {24, "lo\r"}, {48, "world"}}));
    EXPECT_TRUE(song.WriteLyricCopy);
    EXPECT_EQ(saved.tracks[0].texts, (std::vector<std::pair<std::int64_t, std::string>>{{0, "Copyright nobody"}}));
    EXPECT_EQ(saved.tracks[3].notes, 1);
    EXPECT_EQ(saved.tracks[3].endTick, 72);
}

} // namespace
} // namespace tw::test
