// Format-0 files: the split into a conductor track and one track per channel, what a load
// shows of it, and the karaoke file saved from it, read back by python3-mido.
#include "WriterFixtures.h"

#include "midifile/Format0Split.h"

#include <fstream>
#include <map>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A keyboard's recording: every channel in one track, with running status, a sysex, the
// conductor's events between the notes, and lyrics with the line ends of the recommended
// practice.
MidiBuilder keyboardSong()
{
    MidiBuilder b(0, 96);
    b.addTrack()
        .trackName(0, "Keyboard song")
        .tempo(0, 500000)
        .meta(0, 0x58, std::string("\x04\x02\x18\x08", 4))
        .meta(0, 0x59, std::string("\x00\x00", 2))
        .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .program(0, 0, 73)
        .program(0, 1, 33)
        .controller(0, 0, 7, 100)
        .lyric(0, "Hel")
        .noteOn(0, 0, 72)
        .running(0, {76, 80})
        .noteOn(0, 9, 36)
        .noteOn(0, 1, 40)
        .lyric(24, "lo\r")
        .noteOff(24, 0, 72)
        .running(0, {76, 0})
        .meta(0, 0x06, "Verse")
        .lyric(0, "world\n")
        .event(0, {0xE1, 0x00, 0x50})
        .noteOn(0, 9, 38, 0)
        .noteOn(0, 0, 74)
        .lyric(24, "Next")
        .tempo(24, 400000)
        .noteOff(48, 0, 74)
        .noteOff(0, 1, 40)
        .endOfTrack(96);
    return b;
}

class Format0Test : public ::testing::Test {
protected:
    void TearDown() override { written.checkWithMido(); }

    LoadResult load(Song& song, const fs::path& path, bool asKar = false)
    {
        LoadResult result = loadSong(song, path.string(), asKar, sink);
        EXPECT_TRUE(result.ok) << result.failure << testing::PrintToString(sink.shown);
        return result;
    }
    Bytes save(const Song& song, const fs::path& target, Slot songLength)
    {
        WriteKar(song, target.string(), songLength, sink);
        Bytes bytes = readBytes(target);
        written.add(bytes);
        return bytes;
    }

    TempDir dir;
    RecordingSink sink;
    WrittenFiles written;
};

TEST_F(Format0Test, EachChannelBecomesAMusicTrackNamedForItsFirstProgram)
{
    Song song;
    LoadResult result = load(song, keyboardSong().writeTo(dir / "song.mid"));
    EXPECT_EQ(result.layout, FileLayout::Split);
    EXPECT_FALSE(song.SourceIsKar);
    EXPECT_EQ(song.TargetPath, ""); // a MIDI load: Save asks for a name
    ASSERT_EQ(song.TrackCount, 3);
    EXPECT_EQ(song.TrackVisibilityList, (std::vector<int>{kTrackShown, kTrackShown, kTrackShown}));
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x90, 72, 48}, {0, 0x90, 76, 48}, {2, 0x90, 74, 96}}));
    EXPECT_EQ(notesOf(song, 2), (std::vector<NoteRow>{{0, 0x91, 40, 144}}));
    EXPECT_EQ(notesOf(song, 3), (std::vector<NoteRow>{{0, 0x99, 36, 0}})); // its note-off is for 38

    const Bytes original = keyboardSong().bytes();
    MemorySource file(original);
    Bytes image = SplitFormat0(file);
    std::vector<Chunk> chunks = chunksOf(image);
    ASSERT_EQ(chunks.size(), 5u);
    auto nameOf = [](const Bytes& track) { // its first event: 00 FF 03 length name
        EXPECT_EQ(Bytes(track.begin(), track.begin() + 3), (Bytes{0x00, 0xFF, 0x03}));
        return std::string(track.begin() + 4, track.begin() + 4 + track[3]);
    };
    EXPECT_EQ(nameOf(chunks[2].data), "Flute");
    EXPECT_EQ(nameOf(chunks[3].data), "Electric Bass (finger)");
    EXPECT_EQ(nameOf(chunks[4].data), "Drums");
}

TEST_F(Format0Test, ItsLyricsShowWithTheirLineEndsAsMarks)
{
    Song song;
    LoadResult result = load(song, keyboardSong().writeTo(dir / "song.mid"));
    EXPECT_TRUE(result.lyricsFound);
    EXPECT_EQ(song.Lyrics().nonEmpty(),
        (std::map<Slot, std::string>{{0, "Hel"}, {1, "lo"}, {2, "/world"}, {3, "\\Next"}}));
}

// The saved file holds the conductor, the information and words tracks, then the split
// tracks, and every event of the original at its tick: each channel's in a track of its
// own, the rest in the conductor, the lyrics (and only they) moved to the words track.
TEST_F(Format0Test, SavingWritesEveryEventOfTheOriginalAtItsTick)
{
    fs::path original = keyboardSong().writeTo(dir / "song.mid");
    Song song;
    LoadResult result = load(song, original);
    Bytes saved = save(song, dir / "song.kar", result.songLength);

    MidoFile before = readWithMido(original);
    MidoFile after = readWithMido(dir / "song.kar");
    ASSERT_EQ(before.error, "");
    ASSERT_EQ(after.error, "");
    ASSERT_EQ(before.tracks.size(), 1u);
    EXPECT_EQ(after.trackNames(),
        (std::vector<std::string>{"Keyboard song", "Soft Karaoke", "Words", "Flute", "Electric Bass (finger)", "Drums"}));

    std::map<int, std::vector<MidoEvent>> channels;
    std::vector<MidoEvent> conductor;
    for (const MidoEvent& e : before.tracks[0].events) {
        if (e.channel >= 0)
            channels[e.channel].push_back(e);
        else if (!contains(e.text, "lyrics"))
            conductor.push_back(e);
    }
    std::vector<MidoEvent> conductorAfter;
    for (const MidoEvent& e : after.tracks[0].events)
        if (!contains(e.text, "lyrics"))
            conductorAfter.push_back(e);
    EXPECT_EQ(conductorAfter, conductor);
    // Its lyric events, for players that read only those, are written again at their ticks.
    auto words = [](std::vector<std::pair<std::int64_t, std::string>> lyrics) {
        for (auto& [tick, text] : lyrics)
            std::erase_if(text, [](char ch) { return ch == '\r' || ch == '\n'; });
        return lyrics;
    };
    EXPECT_EQ(words(after.tracks[0].lyrics), words(before.tracks[0].lyrics));
    const int order[] = {0, 1, 9};
    for (std::size_t t = 0; t < 3; ++t) {
        std::vector<MidoEvent> events = after.tracks[3 + t].events;
        ASSERT_FALSE(events.empty());
        events.erase(events.begin()); // the name the split gave it
        EXPECT_EQ(events, channels[order[t]]) << "channel " << order[t];
        EXPECT_EQ(after.tracks[3 + t].endTick, before.tracks[0].endTick);
    }
    EXPECT_EQ(after.tracks[2].texts.size(), 1u + 4u) << "@LENGL and the four lyrics";
}

TEST_F(Format0Test, TheSavedFileReopensAsItWasAndSavesAgainTheSame)
{
    Song song;
    LoadResult result = load(song, keyboardSong().writeTo(dir / "song.mid"));
    song.Lyrics().set(3, "added");
    Bytes saved = save(song, dir / "song.kar", result.songLength);

    Song back;
    LoadResult again = load(back, dir / "song.kar", true);
    EXPECT_EQ(again.layout, FileLayout::Standard);
    ASSERT_EQ(back.TrackCount, song.TrackCount);
    for (int i = 1; i <= song.TrackCount; ++i)
        EXPECT_EQ(notesOf(back, i), notesOf(song, i)) << "track " << i;
    EXPECT_EQ(back.Lyrics().nonEmpty(), song.Lyrics().nonEmpty());
    EXPECT_EQ(save(back, dir / "again.kar", again.songLength), saved);
}

TEST_F(Format0Test, LoadKarFileFindsTheLyricsAsInAConvertedLayout)
{
    Song song;
    LoadResult result = load(song, keyboardSong().writeTo(dir / "song.kar"), true);
    EXPECT_EQ(result.layout, FileLayout::Split);
    EXPECT_FALSE(song.SourceIsKar);
    EXPECT_EQ(song.TargetPath, (dir / "song.kar").string());
    EXPECT_EQ(song.TrackCount, 3);
    EXPECT_EQ(song.Lyrics().nonEmpty().size(), 4u);
    save(song, dir / "song.kar", result.songLength); // over itself
}

// Whatever prefix of the file is left, the load fails with its message and nothing else.
TEST_F(Format0Test, EveryTruncationFailsTheLoad)
{
    const Bytes bytes = keyboardSong().bytes();
    for (std::size_t n = 0; n + 1 < bytes.size(); ++n) {
        Song song;
        RecordingSink messages;
        MemorySource file(std::span<const std::uint8_t>(bytes).first(n));
        LoadResult result = loadSong(song, "cut.mid", file, false, messages);
        EXPECT_FALSE(result.ok) << n;
        ASSERT_FALSE(messages.shown.empty()) << n;
        EXPECT_EQ(messages.shown.back().text, "An error has occured while loading cut.mid.") << n;
    }
}

TEST(Format0Split, AFormat0HeaderOfSeveralTracksIsNotSplit)
{
    MidiBuilder twoTracks(0, 96);
    twoTracks.addTrack(conductorTrack());
    twoTracks.addTrack().noteOn(0, 0, 60).endOfTrack(96);
    Bytes bytes = twoTracks.bytes();
    MemorySource file(bytes);
    EXPECT_FALSE(isFormat0(file));
    SongImage image(file);
    EXPECT_FALSE(image.isSplit());
}

// The image of a format-0 file is held in memory: one too large to hold so fails the load.
TEST(Format0Split, AFileTooLargeToSplitFailsTheLoadWithItsReason)
{
    MidiBuilder b(0, 96);
    b.addTrack().noteOn(0, 0, 60).text(0, std::string(kMaxFormat0Bytes, 'x')).endOfTrack(96);
    const Bytes bytes = b.bytes();
    Song song;
    RecordingSink sink;
    MemorySource file(bytes);
    LoadResult result = loadSong(song, "huge.mid", file, false, sink);
    EXPECT_FALSE(result.ok);
    EXPECT_PRED2(contains, result.failure, "the format-0 file is larger than 16 MB");
    EXPECT_EQ(sink.shown, (std::vector<ShownMessage>{{"Tunewright Creator",
                              "An error has occured while loading huge.mid.", MessageIcon::Exclamation}}));
}

// A channel's events may lie further apart than one delta time can say.
TEST(Format0Split, LongGapsOfAChannelStayAtTheirTicks)
{
    MidiBuilder b(0, 96);
    MidiTrack& t = b.addTrack().noteOn(0, 0, 60);
    for (int i = 0; i < 3; ++i)
        t.noteOn(0x0FFFFFFF, 1, 40 + i);
    t.noteOff(0, 0, 60).endOfTrack();
    Bytes bytes = b.bytes();
    MemorySource file(bytes);
    Bytes image = SplitFormat0(file);
    MemorySource split(image);
    EXPECT_EQ(ComputeSongLength(split), ComputeSongLength(file));
    Song song;
    RecordingSink sink;
    Slot length = ComputeSongLength(file);
    song.Lyrics().recreate(length, song.Division);
    ASSERT_TRUE(ReadMidiNotes(song, "long.mid", split, length, sink));
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x90, 60, 3 * Tick{0x0FFFFFFF}}}));
}

} // namespace
} // namespace tw::test
