// The karaoke writer's bytes: the layout is the contract that karaoke players and our own
// reader rely on, so these tests compare whole tracks against annotated golden bytes.
#include "WriterFixtures.h"

#include "midifile/Vlq.h"

namespace tw::test {
namespace {

constexpr const char* kSource = "songs/Source.mid";

// All five texts empty, no lyrics: the two new tracks are the writer's fixed lines only.
TEST_F(KarWriterTest, EmptySongGivesThe101And23ByteTracksBetweenTheCopiedOnes)
{
    MidiBuilder midi = smallMidi(1);
    Bytes input = midi.bytes();
    Song song = songForWriter(kSource, 96, false, songLengthOf(input));

    Bytes expected = concat({
        // header: format 1; 4 tracks, the input's 2 chunks and the two karaoke tracks; division 96
        ascii("MThd"), bigEndian(6, 4), {0x00, 0x01}, {0x00, 0x04}, {0x00, 0x60},
        // the input's first chunk, byte for byte
        midi.track(0).chunk(),
        // information track: 101 (0x65) bytes
        ascii("MTrk"), {0x00, 0x00, 0x00, 0x65},
        {0x00, 0xFF, 0x03, 0x0C}, ascii("Soft Karaoke"),                               // 4 + 12
        {0x00, 0xFF, 0x01, 0x13}, ascii("@KMIDI KARAOKE FILE"),                        // 4 + 19
        {0x00, 0xFF, 0x01, 0x06}, ascii("@V0100"),                                     // 4 + 6
        {0x00, 0xFF, 0x01, 0x2C}, ascii("@ILyrics entered with Tunewright Creator 1.1"), // 4 + 44
        {0x00, 0xFF, 0x2F, 0x00},                                                      // 4
        // words track: 23 (0x17) bytes
        ascii("MTrk"), {0x00, 0x00, 0x00, 0x17},
        {0x00, 0xFF, 0x03, 0x05}, ascii("Words"),  // 4 + 5
        {0x00, 0xFF, 0x01, 0x06}, ascii("@LENGL"), // 4 + 6
        {0x00, 0xFF, 0x2F, 0x00},                  // 4
        // the input's remaining chunk
        midi.track(1).chunk(),
    });
    EXPECT_EQ(build(song, input, songLengthOf(input)), expected);
    EXPECT_TRUE(sink.shown.empty());
}

// Every text in its place and order: information lines after the signature, title lines
// after the language line, then the lyrics; empty texts leave no event at all.
TEST_F(KarWriterTest, TextsAndLyricsGoWhereTheLayoutPutsThem)
{
    Bytes input = smallMidi(1).bytes();
    Song song = songForWriter(kSource, 96, false, 40);
    song.FileInfo1 = "Typed in by Ann";
    song.FileInfo2 = "";
    song.SongInfo1 = "Greensleeves";
    song.SongInfo2 = "";
    song.SongInfo3 = "Traditional";
    song.Lyrics().set(0, "\\A");
    song.Lyrics().set(4, "las,");
    song.Lyrics().set(12, " my");

    std::vector<Chunk> chunks = chunksOf(build(song, input, 40));
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(metaEventsOf(chunks[2].data), (std::vector<TextEvent>{
        {0, 0x03, "Soft Karaoke"},
        {0, 0x01, "@KMIDI KARAOKE FILE"},
        {0, 0x01, "@V0100"},
        {0, 0x01, "@ILyrics entered with Tunewright Creator 1.1"},
        {0, 0x01, "@ITyped in by Ann"},
    }));
    EXPECT_EQ(chunks[3].data, concat({
        wordsTrackStart(),
        {0x00, 0xFF, 0x01, 0x0E}, ascii("@TGreensleeves"),
        {0x00, 0xFF, 0x01, 0x0D}, ascii("@TTraditional"),
        {0x00, 0xFF, 0x01, 0x02}, ascii("\\A"),  // slot 0: tick 0
        {0x60, 0xFF, 0x01, 0x04}, ascii("las,"), // slot 4: tick 96
        {0x81, 0x40, 0xFF, 0x01, 0x03}, ascii(" my"), // slot 12: tick 288, 192 after
        kEndOfTrack,
    }));
}

struct VlqCase {
    std::uint64_t value;
    Bytes bytes;
};

// With Division 4 a slot is one tick, so a lone lyric at slot V is written with delta V.
TEST_F(KarWriterTest, DeltasAreVariableLengthQuantities)
{
    const VlqCase cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {16383, {0xFF, 0x7F}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x81, 0x80, 0x80, 0x00}},
        {268435455, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    Bytes input = smallMidi(1).bytes();
    for (const VlqCase& c : cases) {
        SCOPED_TRACE(c.value);
        Bytes direct;
        appendVlq(direct, c.value);
        EXPECT_EQ(direct, c.bytes);

        Song song = songForWriter(kSource, 4, false, 268435455);
        song.Lyrics().set(static_cast<Slot>(c.value), "x");
        std::vector<Chunk> chunks = chunksOf(build(song, input, 268435455));
        EXPECT_EQ(chunks[3].data, concat({wordsTrackStart(), c.bytes, {0xFF, 0x01, 0x01}, ascii("x"), kEndOfTrack}));
    }
}

struct LyricDeltaCase {
    const char* name;
    int division;
    std::vector<std::pair<Slot, std::string>> lyrics;
    Bytes deltas; // the delta byte(s) of each lyric, in order, one byte each here
};

TEST_F(KarWriterTest, LyricDeltasCountTicksFromTheLyricBefore)
{
    const LyricDeltaCase cases[] = {
        {"Division 96, slots 4 and 8", 96, {{4, "a"}, {8, "b"}}, {0x60, 0x60}},
        {"Division 480, slots 0 and 1", 480, {{0, "a"}, {1, "b"}}, {0x00, 0x78}},
        // A slot's first tick is ceil(Division * slot / 4): ticks 0, 8, 15, 23 for slots 0..3 at
        // Division 30, each read back in its own slot
        {"Division 30 takes each slot's first tick", 30, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}, {0x00, 0x08, 0x07, 0x08}},
    };
    Bytes input = smallMidi(1).bytes();
    for (const LyricDeltaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Song song = songForWriter(kSource, c.division, false, 100);
        Bytes events = wordsTrackStart();
        for (std::size_t i = 0; i < c.lyrics.size(); ++i) {
            song.Lyrics().set(c.lyrics[i].first, c.lyrics[i].second);
            events = concat({events, {c.deltas[i], 0xFF, 0x01, 0x01}, ascii(c.lyrics[i].second)});
        }
        events = concat({events, kEndOfTrack});
        EXPECT_EQ(chunksOf(build(song, input, 100))[3].data, events);
    }
}

// Far into a song the ticks pass 2^32 while each delta stays small: tick arithmetic is
// 64-bit, only the delta has to fit in four bytes.
TEST_F(KarWriterTest, LyricsFarIntoALongSongKeepTheirTicks)
{
    Bytes input = smallMidi(1, 480).bytes();
    const Slot songLength = 10'000'000;
    Song song = songForWriter(kSource, 480, false, songLength);
    for (Slot s = 2'000'000; s <= songLength; s += 2'000'000)
        song.Lyrics().set(s, "la");

    std::vector<TextEvent> events = metaEventsOf(chunksOf(build(song, input, songLength))[3].data);
    std::vector<TextEvent> lyrics(events.begin() + 2, events.end());
    EXPECT_EQ(lyrics, (std::vector<TextEvent>{
        {240'000'000, 0x01, "la"},
        {480'000'000, 0x01, "la"},
        {720'000'000, 0x01, "la"},
        {960'000'000, 0x01, "la"},
        {1'200'000'000, 0x01, "la"}, // 480 * 10,000,000 = 4.8e9 before the division by 4
    }));
}

TEST_F(KarWriterTest, ADeltaBeyondFourBytesIsRefused)
{
    Bytes input = smallMidi(1).bytes();
    for (Slot first : {Slot{-1}, Slot{5}}) {
        SCOPED_TRACE(first);
        Song song = songForWriter(kSource, 4, false, 300'000'000);
        if (first >= 0)
            song.Lyrics().set(first, "a");
        song.Lyrics().set((first < 0 ? 0 : first) + 0x10000000, "b"); // one tick more than four bytes hold
        try {
            BuildKar(song, input, 300'000'000, sink);
            ADD_FAILURE() << "a delta of 0x10000000 was written";
        } catch (const RuntimeFailure& failure) {
            EXPECT_PRED2(contains, failure.what(), "268435455");
        }
    }
}

struct LengthCase {
    std::size_t chars; // of the text as the user typed it
    Bytes length;      // the meta event's length field
};

// Lengths are variable-length quantities: one byte up to 127, two from 128 to 255.
TEST_F(KarWriterTest, LongLinesAndLyricsGetTwoByteLengths)
{
    Bytes input = smallMidi(1).bytes();
    const LengthCase infoCases[] = {
        {125, {0x7F}},       // 127 with the tag
        {126, {0x81, 0x00}}, // 128
        {200, {0x81, 0x4A}}, // 202: the single byte 0xCA of older files
        {253, {0x81, 0x7F}}, // 255, the longest line
    };
    for (const LengthCase& c : infoCases) {
        SCOPED_TRACE(c.chars);
        Song song = songForWriter(kSource, 96, false, 10);
        song.FileInfo1 = std::string(c.chars, 'i');
        song.SongInfo2 = std::string(c.chars, 't');
        std::vector<Chunk> chunks = chunksOf(build(song, input, 10));
        Bytes infoEvent = concat({{0x00, 0xFF, 0x01}, c.length, ascii("@I" + song.FileInfo1)});
        Bytes info = chunks[2].data;
        EXPECT_EQ(Bytes(info.end() - static_cast<std::ptrdiff_t>(infoEvent.size() + 4), info.end() - 4), infoEvent);
        EXPECT_EQ(chunks[3].data,
            concat({wordsTrackStart(), {0x00, 0xFF, 0x01}, c.length, ascii("@T" + song.SongInfo2), kEndOfTrack}));
    }

    const LengthCase lyricCases[] = {{127, {0x7F}}, {128, {0x81, 0x00}}, {255, {0x81, 0x7F}}};
    for (const LengthCase& c : lyricCases) {
        SCOPED_TRACE(c.chars);
        Song song = songForWriter(kSource, 96, false, 10);
        song.Lyrics().set(0, std::string(c.chars, 'l'));
        EXPECT_EQ(chunksOf(build(song, input, 10))[3].data,
            concat({wordsTrackStart(), {0x00, 0xFF, 0x01}, c.length, ascii(std::string(c.chars, 'l')), kEndOfTrack}));
    }
}

// The 200-character line comes back whole through our own reader and mido (at TearDown).
TEST_F(KarWriterTest, A200CharacterInformationLineReadsBackWhole)
{
    Bytes input = smallMidi(1).bytes();
    Song song = songForWriter(kSource, 96, false, songLengthOf(input));
    std::string line;
    for (int i = 0; i < 200; ++i)
        line.push_back(static_cast<char>('a' + i % 26));
    song.FileInfo1 = line;
    song.SongInfo1 = line;
    Bytes kar = build(song, input, songLengthOf(input));

    Song back;
    MemorySource source(kar);
    LoadResult loaded = loadSong(back, "back.kar", source, true, sink);
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    EXPECT_EQ(back.FileInfo1, line);
    EXPECT_EQ(back.SongInfo1, line);
    EXPECT_EQ(back.FileInfo2, "");
    EXPECT_TRUE(sink.shown.empty());
}

struct RefusedTextCase {
    const char* name;
    void (*set)(Song&);
    const char* says;
};

TEST_F(KarWriterTest, TextsTooLongForTheFileAreRefused)
{
    const RefusedTextCase cases[] = {
        {"lyric of 256 bytes", [](Song& s) { s.Lyrics().set(3, std::string(256, 'l')); }, "255"},
        {"information line of 254", [](Song& s) { s.FileInfo2 = std::string(254, 'i'); }, "253"},
        {"title line of 254", [](Song& s) { s.SongInfo3 = std::string(254, 't'); }, "253"},
    };
    Bytes input = smallMidi(1).bytes();
    for (const RefusedTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Song song = songForWriter(kSource, 96, false, 10);
        c.set(song);
        try {
            BuildKar(song, input, 10, sink);
            ADD_FAILURE() << "written anyway";
        } catch (const RuntimeFailure& failure) {
            EXPECT_PRED2(contains, failure.what(), c.says);
        }
        EXPECT_TRUE(sink.shown.empty());
    }
}

// The words track runs from slot 0 to SongLength: a lyric beyond it is not written.
TEST_F(KarWriterTest, LyricsBeyondTheSongLengthAreLeftOut)
{
    Bytes input = smallMidi(1).bytes();
    Song song = songForWriter(kSource, 96, false, 50);
    song.Lyrics().set(8, "in");
    song.Lyrics().set(9, "out");
    EXPECT_EQ(chunksOf(build(song, input, 8))[3].data,
        concat({wordsTrackStart(), {0x81, 0x40, 0xFF, 0x01, 0x02}, ascii("in"), kEndOfTrack}));
}

} // namespace
} // namespace tw::test
