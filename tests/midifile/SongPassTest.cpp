// The one pass over a file's chunks: each chunk is walked once whatever reads it, a chunk
// cut short gives its complete events, and every reader's facts come out of that one walk.
#include "ReaderFixtures.h"
#include "WriterFixtures.h"

#include "midifile/ChunkDecoder.h"
#include "midifile/SongLoader.h"
#include "midifile/SongPass.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// A karaoke file of the standard layout with two music tracks, lyrics and a tempo change.
MidiBuilder karSong()
{
    MidiBuilder b(1, 96);
    b.addTrack().trackName(0, "Conductor").tempo(0, 600000).endOfTrack();
    b.addTrack().trackName(0, "Soft Karaoke").text(0, "@KMIDI KARAOKE FILE").text(0, "@Iinfo").endOfTrack();
    b.addTrack().trackName(0, "Words").text(0, "@LENGL").text(0, "\\Hel").text(24, "lo").endOfTrack();
    b.addTrack().trackName(0, "Melody").noteOn(0, 0, 60).noteOff(24, 0, 60).noteOn(0, 0, 62).noteOff(24, 0, 62)
        .endOfTrack();
    b.addTrack().program(0, 1, 33).noteOn(0, 1, 40).noteOff(96, 1, 40).endOfTrack();
    return b;
}

struct WalkCase {
    std::string name;
    std::function<Bytes()> file;
    bool asKar;
    std::uint64_t walks; // chunk walks of the whole load, the player's events made too
};

std::ostream& operator<<(std::ostream& os, const WalkCase& c) { return os << c.name; }

const std::vector<WalkCase> kWalkCases = {
    {"MidiFile", [] { return smallMidi(5).bytes(); }, false, 6},
    {"KaraokeFile", [] { return karSong().bytes(); }, true, 5},
    {"KaraokeFileLoadedAsMidi", [] { return karSong().bytes(); }, false, 5},
    {"Format0File",
        [] {
            MidiBuilder b(0, 96);
            b.addTrack().text(0, "\\la").noteOn(0, 0, 60).noteOn(0, 9, 36).noteOff(24, 0, 60).noteOff(0, 9, 36)
                .endOfTrack();
            return b.bytes();
        },
        false, 1},
    // A long line written with a one-byte length is read again with such lengths, once.
    {"ChunkWithOneByteMetaLengths",
        [] {
            MidiBuilder b = smallMidi(1);
            b.addTrack().metaOneByteLength(0, 0x01, std::string(200, 'x')).noteOn(0, 2, 64).endOfTrack();
            return b.bytes();
        },
        false, 4},
};

class SongPassWalks : public testing::TestWithParam<WalkCase> {};

TEST_P(SongPassWalks, EachChunkIsWalkedOnceByTheWholeLoad)
{
    const WalkCase& c = GetParam();
    const Bytes bytes = c.file();
    MemorySource source(bytes);
    Song song;
    RecordingSink sink;
    const std::uint64_t before = chunkWalkCount();
    const LoadResult result = loadSong(song, "song", source, c.asKar, sink, {.playerEvents = true});
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(chunkWalkCount() - before, c.walks);
    ASSERT_NE(song.PlayerEvents, nullptr);
    EXPECT_TRUE(song.PlayerEvents->unplayable.empty());
    EXPECT_FALSE(song.PlayerEvents->synthBytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SongPassWalks, testing::ValuesIn(kWalkCases),
    [](const testing::TestParamInfo<WalkCase>& p) { return p.param.name; });

// What the one pass gives every reader of a karaoke file.
TEST(SongPass, OnePassGivesNotesTimingTextsOriginsAndOnsets)
{
    const Bytes bytes = karSong().bytes();
    MemorySource source(bytes);
    Song song;
    RecordingSink sink;
    ASSERT_TRUE(loadSong(song, "song.kar", source, true, sink, {.playerEvents = true}).ok);
    ASSERT_EQ(song.TrackCount, 2);
    EXPECT_EQ(song.Tracks(1).Origin, (TrackOrigin{3, -1}));
    EXPECT_EQ(song.Tracks(2).Origin, (TrackOrigin{4, -1}));
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x90, 60, 24}, {1, 0x90, 62, 24}}));
    EXPECT_EQ(song.Tracks(1).onsetTick(1, 0, song.Division), 24);
    EXPECT_EQ(song.Lyrics()(0), "\\Hel");
    EXPECT_EQ(song.Lyrics()(1), "lo");
    EXPECT_EQ(song.FileInfo1, "info");
    EXPECT_DOUBLE_EQ(song.Tempo.secondsAt(96, song.Division), 0.6);
    EXPECT_EQ(song.TrackInfos.at(1).Instrument, "Electric Bass (finger)");
    EXPECT_EQ(song.PlayerEvents->songLength, song.SongLength);
    EXPECT_EQ(song.PlayerEvents->division, 96);
}

// A note's onset within its column survives the grid, at any division.
TEST(SongPass, NotesKeepTheirOnsetTicks)
{
    for (int division : {30, 96, 480, 32767}) {
        SCOPED_TRACE(division);
        MidiBuilder b(1, division);
        b.addTrack().endOfTrack();
        MidiTrack& t = b.addTrack();
        const std::vector<Tick> onsets = {0, 1, Tick{division} / 4 - 1, Tick{division} / 4 + 1, Tick{division} * 3 + 7};
        Tick now = 0;
        for (Tick on : onsets) {
            t.noteOn(static_cast<std::uint64_t>(on - now), 0, 60).noteOff(0, 0, 60);
            now = on;
        }
        t.endOfTrack();
        const Bytes bytes = b.bytes();
        MemorySource source(bytes);
        Song song;
        RecordingSink sink;
        ASSERT_TRUE(loadSong(song, "song.mid", source, false, sink).ok);
        std::vector<Tick> read;
        song.Tracks(1).forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
            for (std::size_t k = 0; k < notes.size(); ++k)
                read.push_back(song.Tracks(1).onsetTick(s, k, division));
        });
        std::vector<Tick> expected = onsets;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(read, expected);
    }
}

// A chunk read a second time, with one-byte meta lengths, gives its notes and their counts
// once: those of the reading kept, not those the first reading had taken before it failed.
TEST(SongPass, AChunkReadAgainGivesTheNotesOfTheReadingKept)
{
    MidiBuilder b(1, 96);
    b.addTrack().endOfTrack();
    b.addTrack().noteOn(0, 2, 60).noteOff(24, 2, 60).metaOneByteLength(0, 0x01, std::string(200, 'x'))
        .noteOn(0, 2, 64).noteOff(24, 2, 64).endOfTrack();
    const Bytes bytes = b.bytes();
    MemorySource source(bytes);
    Song song;
    RecordingSink sink;
    const std::uint64_t before = chunkWalkCount();
    ASSERT_TRUE(loadSong(song, "song.mid", source, false, sink).ok);
    EXPECT_EQ(chunkWalkCount() - before, 3u); // the first chunk, and the second twice
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x92, 60, 24}, {1, 0x92, 64, 24}}));
    const TrackInfo& info = song.TrackInfos.at(0);
    EXPECT_EQ(info.NoteCount, 2u);
    EXPECT_EQ(info.NotesInSingingRange, 2u);
    EXPECT_EQ(info.LowestPitch, 60);
    EXPECT_EQ(info.HighestPitch, 64);
    EXPECT_EQ(info.Channels, std::vector<int>{3});
}

// A split format-0 file's tracks know their channel.
TEST(SongPass, Format0TracksKnowTheirChannel)
{
    MidiBuilder b(0, 96);
    b.addTrack().program(0, 3, 40).noteOn(0, 3, 60).noteOn(0, 9, 36).noteOff(24, 3, 60).noteOff(0, 9, 36).endOfTrack();
    const Bytes bytes = b.bytes();
    MemorySource source(bytes);
    Song song;
    RecordingSink sink;
    const LoadResult result = loadSong(song, "song.mid", source, false, sink);
    ASSERT_TRUE(result.ok) << result.failure;
    ASSERT_EQ(song.TrackCount, 2);
    EXPECT_EQ(song.Tracks(1).Origin, (TrackOrigin{0, 3}));
    EXPECT_EQ(song.Tracks(1).Name, "Violin");
    EXPECT_EQ(song.Tracks(2).Origin, (TrackOrigin{0, 9}));
    EXPECT_EQ(song.Tracks(2).Name, "Drums");
}

// A chunk cut short gives every complete event before the cut and says where the cut is,
// wherever the file ends inside it.
TEST(SongPass, AChunkCutShortGivesItsCompleteEvents)
{
    MidiBuilder b(1, 96);
    b.addTrack().endOfTrack();
    b.addTrack().noteOn(0, 0, 60).noteOff(24, 0, 60).text(0, "la").noteOn(0, 0, 62).noteOff(24, 0, 62).endOfTrack();
    const Bytes whole = b.bytes();
    const std::size_t musicEvents = 14 + 12 + 8; // header, first chunk, second chunk's header
    for (std::size_t keep = musicEvents; keep < whole.size(); ++keep) {
        SCOPED_TRACE(keep);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(keep));
        MemorySource source(cut);
        ByteCursor c(source);
        const std::optional<FileHeader> header = readFileHeader(c);
        ASSERT_TRUE(header);
        struct Keep final : ChunkReader {
            void chunk(const DecodedChunk& chunk, ByteCursor&) override { last = chunk.events.size(); }
            std::size_t last = 0;
        } reader;
        std::array<ChunkReader*, 1> readers{&reader};
        const PassResult pass = decodeChunks(c, *header, readers);
        EXPECT_EQ(pass.end, PassResult::End::CutShort);
        EXPECT_EQ(pass.stoppedAt, 1);
        EXPECT_EQ(pass.cutAt, keep);
        EXPECT_EQ(pass.cutChunkEnd, whole.size());
        // Events of 4, 4, 6, 4 and 4 bytes: those wholly before the cut are kept.
        const std::size_t into = keep - musicEvents;
        std::size_t complete = 0;
        for (std::size_t end : {4u, 8u, 14u, 18u, 22u})
            complete += end <= into ? 1 : 0;
        EXPECT_EQ(reader.last, complete);
    }
}

} // namespace
} // namespace tw::test
