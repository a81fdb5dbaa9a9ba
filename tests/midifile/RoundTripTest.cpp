// MIDI file + lyrics + texts -> karaoke file -> loaded again: the same lyrics, texts and
// notes; and the karaoke file saved once more is the same file, byte for byte.
#include "WriterFixtures.h"

#include <fstream>
#include <map>
#include <optional>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Texts {
    std::string fileInfo1, fileInfo2, songInfo1, songInfo2, songInfo3;
    bool operator==(const Texts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Texts& t)
{
    return os << "{" << t.fileInfo1 << " | " << t.fileInfo2 << " | " << t.songInfo1 << " | " << t.songInfo2 << " | "
              << t.songInfo3 << "}";
}

Texts textsOf(const Song& song)
{
    return {song.FileInfo1, song.FileInfo2, song.SongInfo1, song.SongInfo2, song.SongInfo3};
}

void setTexts(Song& song, const Texts& t)
{
    song.FileInfo1 = t.fileInfo1;
    song.FileInfo2 = t.fileInfo2;
    song.SongInfo1 = t.songInfo1;
    song.SongInfo2 = t.songInfo2;
    song.SongInfo3 = t.songInfo3;
}

std::vector<std::vector<NoteRow>> gridOf(const Song& song)
{
    std::vector<std::vector<NoteRow>> grid;
    for (int i = 1; i <= song.TrackCount; ++i)
        grid.push_back(notesOf(song, i));
    return grid;
}

// A song with a little of everything the reader walks: running status, both note-offs,
// two channels, a note held across slots.
MidiBuilder songFile(int division)
{
    MidiBuilder midi(1, division);
    midi.addTrack().trackName(0, "Song").tempo(0, 600000).endOfTrack();
    const std::uint64_t q = static_cast<std::uint64_t>(division);
    midi.addTrack()
        .program(0, 0, 73)
        .noteOn(0, 0, 69)
        .noteOff(q, 0, 69)
        .noteOn(0, 0, 72)
        .noteOff(2 * q, 0, 72)
        .noteOn(0, 0, 74)
        .noteOff(q, 0, 74)
        .noteOn(0, 0, 76)
        .noteOff(4 * q, 0, 76)
        .endOfTrack();
    midi.addTrack()
        .noteOn(0, 1, 45)
        .running(0, {57, 50})
        .running(q, {57, 0})
        .running(0, {60, 50})
        .running(q, {60, 0})
        .running(q, {45, 0})
        .noteOn(2 * q, 1, 48)
        .noteOn(4 * q, 1, 48, 0)
        .endOfTrack();
    return midi;
}

struct RoundTripCase {
    const char* name;
    int division;
    Texts texts;
    std::map<Slot, std::string> lyrics;
    std::optional<Texts> textsBack = std::nullopt; // when not the same as texts
};

class RoundTripTest : public ::testing::Test {
protected:
    void TearDown() override { written.checkWithMido(); }

    Bytes saveAndKeep(const Song& s, const fs::path& target, Slot songLength)
    {
        WriteKar(s, target.string(), songLength, sink);
        Bytes bytes = readBytes(target);
        written.add(bytes);
        return bytes;
    }

    TempDir dir;
    RecordingSink sink;
    WrittenFiles written;
};

TEST_F(RoundTripTest, LyricsTextsAndNotesComeBackAndASecondSaveIsTheSameFile)
{
    const RoundTripCase cases[] = {
        {"nothing added", 96, {}, {}},
        {"the usual karaoke lines", 480,
            {"Typed in by Ann", "2024", "Greensleeves", "Traditional", "English"},
            {{0, "\\A"}, {4, "las,"}, {12, " my"}, {16, " love,"}, {36, "/you"}}},
        {"Windows-1252 text and marks", 120,
            {"Caf\xE9 \x93" "quoted\x94", "\xA9 2024", "\x80 5", "Gr\xFC\xDF" "e", "\x81\x8D\x8F\x90\x9D"},
            {{1, "\xE9t\xE9"}, {2, "/\x96"}, {3, "\\new"}, {7, std::string(255, 'z')}}},
        // Only lines with text are written, so a line after an empty one moves up.
        {"empty lines between filled ones", 96, {"", "second", "", "", "third"}, {{0, "x"}},
            Texts{"second", "", "third", "", ""}},
        {"longest lines and a two-byte length", 96,
            {std::string(253, 'i'), std::string(200, 'j'), std::string(253, 't'), std::string(128, 'u'), "v"},
            {{0, std::string(128, 'a')}, {35, "end"}}},
        {"lyric on the last slot", 4, {}, {{0, "first"}, {36, "last"}}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path midiPath = dir / "song.mid";
        songFile(c.division).writeTo(midiPath);

        Song song;
        LoadResult loaded = loadSong(song, midiPath.string(), false, sink);
        ASSERT_TRUE(loaded.ok) << loaded.failure;
        auto notes = gridOf(song);
        setTexts(song, c.texts);
        for (const auto& [slot, text] : c.lyrics)
            song.Lyrics().set(slot, text);
        Bytes first = saveAndKeep(song, dir / "song.kar", loaded.songLength);

        Song back;
        LoadResult reloaded = loadSong(back, (dir / "song.kar").string(), true, sink);
        ASSERT_TRUE(reloaded.ok) << reloaded.failure;
        EXPECT_EQ(reloaded.songLength, loaded.songLength);
        EXPECT_EQ(textsOf(back), c.textsBack.value_or(c.texts));
        EXPECT_EQ(back.Lyrics().nonEmpty(), c.lyrics);
        EXPECT_EQ(gridOf(back), notes);
        EXPECT_EQ(back.TargetPath, (dir / "song.kar").string());

        EXPECT_EQ(saveAndKeep(back, dir / "again.kar", reloaded.songLength), first);
    }
    EXPECT_TRUE(sink.shown.empty());
}

// With a division that is not a multiple of 4 a slot is not a whole number of ticks: a lyric
// typed into a slot without notes goes to the slot's first tick and comes back in that slot.
TEST_F(RoundTripTest, WithAnUnevenDivisionEachLyricComesBackInItsSlot)
{
    songFile(90).writeTo(dir / "song.mid");
    Song song;
    LoadResult loaded = loadSong(song, (dir / "song.mid").string(), false, sink);
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    for (Slot s = 0; s < 8; ++s)
        song.Lyrics().set(s, "s" + std::to_string(s));
    saveAndKeep(song, dir / "song.kar", loaded.songLength);

    Song back;
    ASSERT_TRUE(loadSong(back, (dir / "song.kar").string(), true, sink).ok);
    EXPECT_EQ(back.Lyrics().nonEmpty(), song.Lyrics().nonEmpty());
    EXPECT_EQ(back.Lyrics().events(), song.Lyrics().events());
}

// A karaoke file from another program: its own text tracks are replaced on saving, its
// music is copied, and what it held comes back through the reader into the new file.
TEST_F(RoundTripTest, AKaraokeFileFromAnotherProgramSavesWithItsTextsAndMusic)
{
    MidiBuilder kar(1, 192);
    kar.addTrack().trackName(0, "Tempo").tempo(0, 500000).endOfTrack();
    kar.addTrack()
        .trackName(0, "Soft Karaoke")
        .text(0, "@KMIDI KARAOKE FILE")
        .text(0, "@IFirst line")
        .text(0, "@ILyrics entered with Tunewright Creator 1.0")
        .text(0, "@ISecond line")
        .endOfTrack();
    kar.addTrack()
        .trackName(0, "Words")
        .text(0, "@LENGL")
        .text(0, "@TThe Title")
        .text(0, "@WA remark")
        .text(96, "\\Hel")
        .lyric(48, "a lyric event")
        .text(48, "lo")
        .endOfTrack();
    kar.addTrack().noteOn(0, 2, 64).noteOff(384, 2, 64).endOfTrack();
    kar.writeTo(dir / "other.kar");

    Song song;
    LoadResult loaded = loadSong(song, (dir / "other.kar").string(), true, sink);
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    EXPECT_EQ(textsOf(song), (Texts{"First line", "Second line", "The Title", "", ""}));
    EXPECT_EQ(song.Lyrics().nonEmpty(), (std::map<Slot, std::string>{{2, "\\Hel"}, {3, "a lyric event"}, {4, "lo"}}));

    Bytes saved = saveAndKeep(song, dir / "other.kar", loaded.songLength); // over itself
    std::vector<Chunk> chunks = chunksOf(saved);
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[1].data, kar.track(0).data());
    EXPECT_EQ(chunks[4].data, kar.track(3).data());

    Song back;
    ASSERT_TRUE(loadSong(back, (dir / "other.kar").string(), true, sink).ok);
    EXPECT_EQ(textsOf(back), textsOf(song));
    EXPECT_EQ(back.Lyrics().nonEmpty(), song.Lyrics().nonEmpty());
    EXPECT_EQ(saveAndKeep(back, dir / "third.kar", loaded.songLength), saved);
}

// Older writers of this layout gave a long line one length byte of 128 to 255. Read as a
// variable-length quantity, the byte 0x81 and a text starting with "\\" announce 220 bytes,
// which this chunk holds, so only the check that the chunk ends at its end-of-track event
// tells the two readings apart.
TEST_F(RoundTripTest, AFileWithOneByteLengthsOfLongLinesLoadsAndSavesAsItsOwnLayout)
{
    const std::string info(200, 'i');
    const std::string title = std::string(150, 't');
    const std::string paragraph = "\\" + std::string(128, 'p'); // 129 bytes: length byte 0x81
    MidiBuilder kar(1, 96);
    kar.addTrack(conductorTrack());
    kar.addTrack()
        .trackName(0, "Soft Karaoke")
        .text(0, "@KMIDI KARAOKE FILE")
        .metaOneByteLength(0, 0x01, "@I" + info)
        .endOfTrack();
    MidiTrack& words = kar.addTrack().trackName(0, "Words").metaOneByteLength(0, 0x01, "@T" + title);
    words.metaOneByteLength(24, 0x01, paragraph);
    std::map<Slot, std::string> lyrics{{1, paragraph}};
    for (Slot s = 2; s < 80; ++s) {
        words.text(24, "la");
        lyrics[s] = "la";
    }
    words.endOfTrack();
    kar.addTrack().noteOn(0, 0, 60).noteOff(96 * 20, 0, 60).endOfTrack();
    kar.writeTo(dir / "old.kar");

    Song song;
    LoadResult loaded = loadSong(song, (dir / "old.kar").string(), true, sink);
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    EXPECT_EQ(loaded.layout, FileLayout::Standard);
    EXPECT_EQ(textsOf(song), (Texts{info, "", title, "", ""}));
    EXPECT_EQ(song.Lyrics().nonEmpty(), lyrics);

    Bytes saved = saveAndKeep(song, dir / "new.kar", loaded.songLength);
    Song back;
    ASSERT_TRUE(loadSong(back, (dir / "new.kar").string(), true, sink).ok);
    EXPECT_EQ(back.Lyrics().nonEmpty(), lyrics);
    EXPECT_EQ(saveAndKeep(back, dir / "again.kar", loaded.songLength), saved);
}

// The bundled example, as `make run` and the tool use it, with its lyric sheet's syllables.
TEST_F(RoundTripTest, TheExampleSongTakesItsLyricsAndComesBack)
{
    Song song;
    LoadResult loaded = loadSong(song, exampleSong().string(), false, sink);
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    EXPECT_EQ(song.Division, 480);
    EXPECT_EQ(song.TrackCount, 2);

    std::ifstream sheet(sourceDir() / "examples" / "greensleeves-lyrics.txt");
    std::string line;
    std::map<Slot, std::string> lyrics;
    while (std::getline(sheet, line)) {
        std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        Slot slot = std::stoll(line.substr(0, tab));
        lyrics[slot] = line.substr(tab + 1);
        song.Lyrics().set(slot, lyrics[slot]);
        // every syllable sits on a note of the melody
        EXPECT_GT(song.Tracks(1).Slots(slot).Count(), 0) << "slot " << slot;
    }
    EXPECT_EQ(lyrics.size(), 32u);

    saveAndKeep(song, dir / "greensleeves.kar", loaded.songLength);
    Song back;
    ASSERT_TRUE(loadSong(back, (dir / "greensleeves.kar").string(), true, sink).ok);
    EXPECT_EQ(back.Lyrics().nonEmpty(), lyrics);
}

} // namespace
} // namespace tw::test
