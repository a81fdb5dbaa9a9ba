// Karaoke files of the layouts found in the wild, loaded with every note and their lyrics,
// saved in the standard layout with each lyric once, and loaded again unchanged.
#include "KarLayoutFixtures.h"

#include "midifile/KarLayout.h"

#include <fstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Texts {
    std::string fileInfo1{}, fileInfo2{}, songInfo1{}, songInfo2{}, songInfo3{};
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

std::vector<std::vector<NoteRow>> gridOf(const Song& song)
{
    std::vector<std::vector<NoteRow>> grid;
    for (int i = 1; i <= song.TrackCount; ++i)
        grid.push_back(notesOf(song, i));
    return grid;
}

std::size_t noteCount(const std::vector<std::vector<NoteRow>>& grid)
{
    std::size_t n = 0;
    for (const auto& track : grid)
        n += track.size();
    return n;
}

struct LayoutCase {
    std::string name;
    int division;
    std::vector<TwinTrack> tracks; // the file's chunks, each with what saving copies of it
    FileLayout layout;
    Texts texts;
    std::map<Slot, std::string> lyrics;
    bool savesUnchanged = false; // a file as this program writes it: saving it gives it back
    // The chunk (index in tracks) whose lyric events copy the lyrics, for players that read only
    // those: saving writes them anew there, so each lyric is in the saved file twice.
    int lyricCopy = -1;
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

TwinTrack conductor()
{
    TwinTrack t;
    t.trackName(0, "Tempo").tempo(0, 500000).endOfTrack();
    return t;
}

// A bass line in running status, a quarter note at a time.
TwinTrack bass(int division)
{
    const std::uint64_t q = static_cast<std::uint64_t>(division);
    TwinTrack t;
    t.program(0, 1, 33).noteOn(0, 1, 36).running(q, {36, 0}).running(0, {43, 70}).running(q, {43, 0}).endOfTrack();
    return t;
}

TwinTrack drums(int division)
{
    TwinTrack t;
    t.noteOn(0, 9, 36, 100).noteOn(0, 9, 42, 80).noteOff(static_cast<std::uint64_t>(division) / 2, 9, 36).endOfTrack();
    return t;
}

// A format-1 file with every text in its first track and the music from the second on, as
// a common accompaniment generator writes them: tags, then lyrics as text events with their
// paragraph and line marks.
LayoutCase allTextInTheFirstTrack()
{
    TwinTrack first;
    first.trackName(0, "Morning Song")
        .tempo(0, 500000)
        .drop().text(0, "@KMIDI KARAOKE FILE")
        .drop().text(0, "@V0100")
        .drop().text(0, "@IArranged by a generator")
        .drop().text(0, "@ILyrics entered with Tunewright Creator 1.0")
        .drop().text(0, "@TMorning Song")
        .drop().text(0, "@TTraditional")
        .drop().text(0, "\\Hel")
        .drop().text(24, "lo")
        .meta(0, 0x06, "Verse") // a marker between the lyrics stays at its tick
        .drop().text(24, "/sun")
        .drop().text(48, "shine")
        .endOfTrack(96);
    TwinTrack melody;
    melody.program(0, 0, 73)
        .noteOn(0, 0, 67).noteOff(24, 0, 67)
        .noteOn(0, 0, 69).noteOff(24, 0, 69)
        .noteOn(0, 0, 71).noteOff(48, 0, 71)
        .noteOn(0, 0, 72).noteOff(96, 0, 72)
        .endOfTrack();
    return {"AllTextInTheFirstTrack", 96, {first, melody, bass(96), drums(96)}, FileLayout::Converted,
        {"Arranged by a generator", "", "Morning Song", "Traditional", ""},
        {{0, "\\Hel"}, {1, "lo"}, {2, "/sun"}, {4, "shine"}}};
}

// Lyric events between the melody's notes, some under running status, one whose delta
// joined to the next event's needs a second byte (100 + 100 = 200 = 81 48).
LayoutCase lyricEventsInTheMelody()
{
    TwinTrack melody;
    melody.trackName(0, "Melody")
        .program(0, 0, 73)
        .noteOn(0, 0, 60).drop().lyric(0, "Twin").running(24, {60, 0})
        .running(0, {60, 64}).drop().lyric(0, "kle").running(24, {60, 0})
        .drop().lyric(100, "lit")
        .running(100, {67, 64}).drop().lyric(0, "tle").running(24, {67, 0})
        .endOfTrack();
    return {"LyricEventsInTheMelodyTrack", 96, {conductor(), melody, bass(96)}, FileLayout::Converted, {},
        {{0, "Twin"}, {1, "kle"}, {6, "lit"}, {10, "tle"}}, false, 1};
}

// Lyric events in the melody and a "Words" track of text events with the same words: the
// words track gives the lyrics, and the melody's copies of them go; its other lyric stays.
LayoutCase twoLyricTracks()
{
    TwinTrack melody;
    melody.trackName(0, "Melody")
        .noteOn(0, 0, 64).drop().lyric(0, "Hel").noteOff(24, 0, 64)
        .noteOn(0, 0, 65).drop().lyric(0, "lo").noteOff(24, 0, 65)
        .noteOn(24, 0, 67).drop().lyric(0, "world").noteOff(24, 0, 67)
        .lyric(24, "(echo)").noteOn(0, 0, 60).noteOff(24, 0, 60)
        .endOfTrack();
    TwinTrack words;
    words.drop().trackName(0, "Words")
        .drop().text(0, "@LENGL")
        .drop().text(0, "\\Hel")
        .drop().text(24, "lo")
        .drop().text(48, "/world")
        .endOfTrack(24);
    return {"TwoLyricTracksOneNamedWords", 96, {conductor(), melody, words, bass(96)}, FileLayout::Converted, {},
        {{0, "\\Hel"}, {1, "lo"}, {3, "/world"}}, false, 1};
}

// The header lines spread over four tracks; information and title lines count in file order.
LayoutCase tagsSplitOverTracks()
{
    TwinTrack first;
    first.drop().text(0, "@KMIDI KARAOKE FILE").drop().text(0, "@IFirst line").tempo(0, 500000).endOfTrack();
    TwinTrack melody;
    melody.trackName(0, "Melody")
        .drop().text(0, "@V0100")
        .drop().text(0, "@ISecond line")
        .drop().text(0, "@IThird line")
        .noteOn(0, 0, 60).noteOff(48, 0, 60)
        .noteOn(0, 0, 62).noteOff(48, 0, 62)
        .endOfTrack();
    TwinTrack bassLine;
    bassLine.drop().text(0, "@TFirst title").program(0, 1, 33).noteOn(0, 1, 36).noteOff(96, 1, 36).endOfTrack();
    TwinTrack lyrics;
    lyrics.trackName(0, "Lyrics")
        .drop().text(0, "@LENGL")
        .drop().text(0, "@TSecond title")
        .drop().text(0, "@TThird title")
        .drop().text(0, "@TFourth title")
        .drop().text(0, "@WA remark")
        .drop().text(0, "\\One")
        .drop().text(48, "two")
        .endOfTrack(48);
    return {"TagsSplitOverTracks", 96, {first, melody, bassLine, lyrics}, FileLayout::Converted,
        {"First line", "Second line", "First title", "Second title", "Third title"}, {{0, "\\One"}, {2, "two"}}};
}

// The standard layout from another program, with lyric events in its words track.
LayoutCase standardFromAnotherProgram()
{
    TwinTrack info;
    info.trackName(0, "Soft Karaoke")
        .text(0, "@KMIDI KARAOKE FILE")
        .text(0, "@V0100")
        .text(0, "@IFrom another program")
        .endOfTrack();
    TwinTrack words;
    words.trackName(0, "Words")
        .text(0, "@LENGL")
        .text(0, "@TThe Title")
        .lyric(0, "\\Hel")
        .text(24, "lo")
        .lyric(24, "/world")
        .endOfTrack();
    TwinTrack melody;
    melody.noteOn(0, 0, 64).noteOff(24, 0, 64).noteOn(0, 0, 65).noteOff(24, 0, 65).endOfTrack();
    return {"StandardLayoutWithLyricEventsInItsWordsTrack", 96, {conductor(), info, words, melody, bass(96)},
        FileLayout::Standard, {"From another program", "", "The Title", "", ""},
        {{0, "\\Hel"}, {1, "lo"}, {2, "/world"}}};
}

// The standard layout byte for byte as this program writes it.
LayoutCase standardAsThisProgramWritesIt()
{
    TwinTrack info;
    info.trackName(0, "Soft Karaoke")
        .text(0, "@KMIDI KARAOKE FILE")
        .text(0, "@V0100")
        .text(0, "@ILyrics entered with Tunewright Creator 1.1")
        .text(0, "@IInfo line")
        .endOfTrack();
    TwinTrack words;
    words.trackName(0, "Words")
        .text(0, "@LENGL")
        .text(0, "@TTitle")
        .text(0, "\\Hel")   // slot 0
        .text(120, "lo")    // slot 1: tick 120 with Division 480
        .text(240, "/world") // slot 3
        .endOfTrack();
    TwinTrack melody;
    melody.noteOn(0, 0, 64).noteOff(120, 0, 64).noteOn(0, 0, 65).noteOff(240, 0, 65).endOfTrack();
    return {"StandardLayoutAsThisProgramWritesIt", 480, {conductor(), info, words, melody, bass(480)},
        FileLayout::Standard, {"Info line", "", "Title", "", ""}, {{0, "\\Hel"}, {1, "lo"}, {3, "/world"}}, true};
}

class KarLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    void TearDown() override { written.checkWithMido(); }

    Bytes save(const Song& song, const fs::path& target, Slot songLength)
    {
        WriteKar(song, target.string(), songLength, sink);
        Bytes bytes = readBytes(target);
        written.add(bytes);
        return bytes;
    }

    TempDir dir;
    RecordingSink sink;
    WrittenFiles written; // each must parse in mido with its two karaoke tracks
};

TEST_P(KarLayout, EveryNoteAndLyricIsKeptAndTheSaveHasEachLyricOnce)
{
    const LayoutCase& c = GetParam();
    const bool standard = c.layout == FileLayout::Standard;
    const MidiBuilder file = originalFile(c.tracks, c.division);
    const fs::path path = file.writeTo(dir / "song.kar");

    Song song;
    LoadResult loaded = loadSong(song, path.string(), true, sink);
    ASSERT_TRUE(loaded.ok) << loaded.failure << testing::PrintToString(sink.shown);
    EXPECT_EQ(loaded.layout, c.layout);
    EXPECT_EQ(song.SourceIsKar, standard);
    EXPECT_EQ(song.TargetPath, path.string());
    EXPECT_EQ(textsOf(song), c.texts);
    EXPECT_EQ(song.Lyrics().nonEmpty(), c.lyrics);

    // Every note of the file is there: the grid of Load MID File, less the two text tracks
    // of the standard layout.
    Song asMidi;
    ASSERT_TRUE(loadSong(asMidi, path.string(), false, sink).ok);
    std::vector<std::vector<NoteRow>> notes = gridOf(asMidi);
    if (standard) {
        ASSERT_GE(notes.size(), 2u);
        EXPECT_TRUE(notes[0].empty() && notes[1].empty());
        notes.erase(notes.begin(), notes.begin() + 2);
    }
    EXPECT_EQ(gridOf(song), notes);

    // The save: the first chunk, the two new tracks, then the music tracks, each copied as
    // it was less the events marked to go.
    const Bytes saved = save(song, dir / "saved.kar", loaded.songLength);
    if (c.savesUnchanged) {
        EXPECT_EQ(saved, file.bytes());
    }
    const std::size_t firstMusic = standard ? 3 : 1;
    std::vector<Chunk> chunks = chunksOf(saved);
    ASSERT_EQ(chunks.size(), 4 + c.tracks.size() - firstMusic);
    EXPECT_EQ(headerTrackCount(saved), static_cast<int>(chunks.size()) - 1);
    EXPECT_EQ(chunks[1].data, c.tracks[0].copied().data()) << "first track";
    for (std::size_t t = firstMusic; t < c.tracks.size(); ++t) {
        if (static_cast<int>(t) != c.lyricCopy) {
            EXPECT_EQ(chunks[4 + t - firstMusic].data, c.tracks[t].copied().data()) << "track chunk " << t + 1;
        }
    }
    if (standard) {
        for (const TwinTrack& t : c.tracks)
            ASSERT_EQ(t.copied().data(), t.original().data()) << "a standard file loses nothing of its music";
    }

    // Loaded again it is of the standard layout, with the same notes, texts and lyrics, and
    // saving it again changes nothing.
    Song back;
    LoadResult reloaded = loadSong(back, (dir / "saved.kar").string(), true, sink);
    ASSERT_TRUE(reloaded.ok) << reloaded.failure;
    EXPECT_EQ(reloaded.layout, FileLayout::Standard);
    EXPECT_EQ(gridOf(back), gridOf(song));
    EXPECT_EQ(textsOf(back), c.texts);
    EXPECT_EQ(back.Lyrics().nonEmpty(), c.lyrics);
    EXPECT_EQ(save(back, dir / "again.kar", reloaded.songLength), saved);

    // What another MIDI library reads: the same sounding notes, each lyric once.
    std::vector<MidoFile> mido = readWithMido({path, dir / "saved.kar"});
    ASSERT_EQ(mido[0].error, "");
    ASSERT_EQ(mido[1].error, "");
    EXPECT_EQ(soundingNotes(mido[0]), static_cast<std::int64_t>(noteCount(gridOf(song))));
    EXPECT_EQ(soundingNotes(mido[1]), soundingNotes(mido[0]));
    for (const auto& [slot, copies] : lyricCopies(mido[1], c.lyrics)) {
        EXPECT_EQ(copies, c.lyricCopy < 0 ? 1 : 2) << "the lyric of slot " << slot;
    }
    if (c.lyricCopy >= 0) {
        // The copy's chunk keeps every other event at its tick.
        auto withoutLyrics = [](const MidoTrack& track) {
            std::vector<MidoEvent> events;
            for (const MidoEvent& e : track.events)
                if (e.text.find("lyrics") == std::string::npos)
                    events.push_back(e);
            return events;
        };
        const std::size_t t = static_cast<std::size_t>(c.lyricCopy);
        EXPECT_EQ(withoutLyrics(mido[1].tracks[3 + t - firstMusic]), withoutLyrics(mido[0].tracks[t]));
    }
    EXPECT_TRUE(sink.shown.empty()) << testing::PrintToString(sink.shown);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KarLayout,
    testing::Values(allTextInTheFirstTrack(), lyricEventsInTheMelody(), twoLyricTracks(), tagsSplitOverTracks(),
        standardFromAnotherProgram(), standardAsThisProgramWritesIt()),
    [](const testing::TestParamInfo<LayoutCase>& p) { return p.param.name; });

} // namespace
} // namespace tw::test
