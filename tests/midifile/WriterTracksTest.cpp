// The karaoke writer's copy of the loaded file's chunks: which are kept, which replaced,
// the header's track count, and what stops a save before anything is written.
#include "WriterFixtures.h"

namespace tw::test {
namespace {

constexpr const char* kSource = "songs/Source.mid";

std::vector<std::string> trackNamesOf(const Bytes& file)
{
    std::vector<std::string> names;
    std::vector<Chunk> chunks = chunksOf(file);
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        std::vector<TextEvent> events;
        const Bytes& d = chunks[i].data;
        // Every track here starts with its name: 00 FF 03 length name.
        if (d.size() > 4 && d[0] == 0x00 && d[1] == 0xFF && d[2] == 0x03)
            names.emplace_back(d.begin() + 4, d.begin() + 4 + d[3]);
        else
            names.emplace_back("?");
    }
    return names;
}

// A karaoke file as another program might have written it: conductor, its own information
// and words tracks, then music tracks.
MidiBuilder karaokeInput(int musicTracks)
{
    MidiBuilder kar(1, 96);
    kar.addTrack().trackName(0, "Conductor").endOfTrack();
    kar.addTrack().trackName(0, "Old info").text(0, "@IFrom another program").endOfTrack();
    kar.addTrack().trackName(0, "Old words").text(0, "@TOld title").text(96, "old").endOfTrack();
    for (int i = 1; i <= musicTracks; ++i)
        kar.addTrack().trackName(0, "Music " + std::to_string(i)).noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
    return kar;
}

TEST_F(KarWriterTest, AMidiFileOfFiveChunksGivesSeven)
{
    MidiBuilder midi = smallMidi(4);
    Bytes input = midi.bytes();
    Bytes out = build(songForWriter(kSource, 96, false, 10), input, 10);

    EXPECT_EQ(headerTrackCount(out), 7);
    EXPECT_EQ(trackNamesOf(out), (std::vector<std::string>{
        "Conductor", "Soft Karaoke", "Words", "Music 1", "Music 2", "Music 3", "Music 4"}));
    std::vector<Chunk> chunks = chunksOf(out);
    EXPECT_EQ(chunks[1].data, midi.track(0).data());
    for (std::size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(chunks[3 + i].data, midi.track(i).data()) << "music track " << i;
}

TEST_F(KarWriterTest, AKaraokeFileOfSevenChunksGivesSevenWithItsTextTracksReplaced)
{
    MidiBuilder kar = karaokeInput(4);
    Song song = songForWriter("songs/Old.kar", 96, true, 10);
    song.SongInfo1 = "New title";
    Bytes out = build(song, kar.bytes(), 10);

    EXPECT_EQ(headerTrackCount(out), 7);
    EXPECT_EQ(trackNamesOf(out), (std::vector<std::string>{
        "Conductor", "Soft Karaoke", "Words", "Music 1", "Music 2", "Music 3", "Music 4"}));
    std::vector<Chunk> chunks = chunksOf(out);
    EXPECT_EQ(metaEventsOf(chunks[3].data),
        (std::vector<TextEvent>{{0, 0x03, "Words"}, {0, 0x01, "@LENGL"}, {0, 0x01, "@TNew title"}}));
    for (std::size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(chunks[3 + i].data, kar.track(2 + i).data()) << "music track " << i;
}

struct CountCase {
    const char* name;
    bool kar;
    int inputChunks;
    int outputChunks; // 0: refused
};

// Any count whose result fits the header's 16 bits works; a file without the chunks the
// copy keeps is refused.
TEST_F(KarWriterTest, TheHeaderCountsTheTracksWritten)
{
    const CountCase cases[] = {
        {"MIDI file of one chunk", false, 1, 3},
        {"MIDI file of 300 chunks", false, 300, 302},
        {"MIDI file of 65533 chunks", false, 65533, 65535},
        {"MIDI file of 65534 chunks", false, 65534, 0},
        {"MIDI file without chunks", false, 0, 0},
        {"karaoke file of three chunks", true, 3, 3},
        {"karaoke file of 300 chunks", true, 300, 300},
        {"karaoke file of two chunks", true, 2, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        MidiBuilder midi(1, 96);
        for (int i = 0; i < c.inputChunks; ++i)
            midi.addTrack().endOfTrack();
        Song song = songForWriter(kSource, 96, c.kar, 0);
        if (c.outputChunks == 0) {
            EXPECT_THROW(BuildKar(song, midi.bytes(), 0, sink), RuntimeFailure);
            continue;
        }
        Bytes out = c.inputChunks > 1000 ? BuildKar(song, midi.bytes(), 0, sink) : build(song, midi.bytes(), 0);
        EXPECT_EQ(headerTrackCount(out), c.outputChunks);
        EXPECT_EQ(static_cast<int>(chunksOf(out).size()) - 1, c.outputChunks);
    }
    EXPECT_TRUE(sink.shown.empty());
}

// The copy follows the declared chunk lengths, not the events: whatever a chunk holds
// (bytes after its end-of-track, system exclusive, running status) is copied as it is.
// Only the header is rewritten, so a longer input header and bytes after the last chunk
// are left behind.
TEST_F(KarWriterTest, ChunksAreCopiedByteForByteByTheirDeclaredLength)
{
    MidiBuilder midi(1, 96);
    midi.headerLength(10);
    midi.addTrack().tempo(0, 400000).endOfTrack().raw({0xDE, 0xAD});
    midi.addTrack()
        .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .noteOn(0, 3, 64)
        .running(10, {65, 100})
        .noteOn(20, 3, 64, 0)
        .running(0, {65, 0})
        .endOfTrack();
    midi.trailer({'j', 'u', 'n', 'k'});
    Bytes input = midi.bytes();

    std::vector<Chunk> chunks = chunksOf(BuildKar(songForWriter(kSource, 96, false, 10), input, 10, sink));
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[0].data, (Bytes{0x00, 0x01, 0x00, 0x04, 0x00, 0x60}));
    EXPECT_EQ(chunks[1].data, midi.track(0).data());
    EXPECT_EQ(chunks[4].data, midi.track(1).data());
}

struct UhOhCase {
    const char* name;
    bool kar;
    std::size_t badChunk; // index of the chunk whose tag is not "MTrk"
    const char* message;
};

// A chunk that is not "MTrk" where the copy expects one: the message the program shows,
// plain (no icon), then the save stops.
TEST_F(KarWriterTest, AChunkThatIsNotATrackShowsTheMessageAndStopsTheSave)
{
    const UhOhCase cases[] = {
        {"karaoke file, old information track", true, 1, "Uh oh."},
        {"karaoke file, old words track", true, 2, "Uh oh."},
        {"karaoke file, music track", true, 4, "Uh oh.  Saving Problem.  Contact Author."},
        {"MIDI file, music track", false, 2, "Uh oh.  Saving Problem.  Contact Author."},
        {"MIDI file, first track", false, 0, "Uh oh.  Saving Problem.  Contact Author."},
    };
    for (const UhOhCase& c : cases) {
        SCOPED_TRACE(c.name);
        MidiBuilder input = c.kar ? karaokeInput(2) : smallMidi(3);
        input.track(c.badChunk).tag("XTrk");
        RecordingSink shown;
        Song song = songForWriter(kSource, 96, c.kar, 10);
        EXPECT_THROW(BuildKar(song, input.bytes(), 10, shown), RuntimeFailure);
        EXPECT_EQ(shown.shown, (std::vector<ShownMessage>{{"Tunewright Creator", c.message, MessageIcon::None}}));
    }
}

struct BrokenInputCase {
    const char* name;
    Bytes input;
};

// A loaded file that has changed or was never whole: the save fails, naming the file.
TEST_F(KarWriterTest, AnInputThatEndsTooSoonFailsNamingTheFile)
{
    Bytes whole = smallMidi(2).bytes();
    MidiBuilder longChunk = smallMidi(2);
    longChunk.track(2).declaredLength(1000);
    MidiBuilder countsMore = smallMidi(2);
    countsMore.headerTrackCount(5);
    Bytes bigHeader = whole;
    bigHeader[4] = 0xFF; // header length 0xFFFFFF06
    bigHeader[5] = 0xFF;
    bigHeader[6] = 0xFF;

    const BrokenInputCase cases[] = {
        {"empty file", {}},
        {"header cut short", Bytes(whole.begin(), whole.begin() + 11)},
        {"first chunk cut short", Bytes(whole.begin(), whole.begin() + 20)},
        {"a chunk longer than the file", longChunk.bytes()},
        {"header counting more chunks than there are", countsMore.bytes()},
        {"header length beyond the file", bigHeader},
    };
    for (const BrokenInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            BuildKar(songForWriter(kSource, 96, false, 10), c.input, 10, sink);
            ADD_FAILURE() << "built anyway";
        } catch (const RuntimeFailure& failure) {
            EXPECT_PRED2(contains, failure.what(), kSource);
        }
    }
    EXPECT_TRUE(sink.shown.empty());
}

// Only a division a file header can hold as ticks per quarter note is written.
TEST_F(KarWriterTest, ADivisionTheHeaderCannotHoldIsRefused)
{
    Bytes input = smallMidi(1).bytes();
    for (int division : {0, -96, 0x8000}) {
        SCOPED_TRACE(division);
        EXPECT_THROW(BuildKar(songForWriter(kSource, division, false, 10), input, 10, sink), RuntimeFailure);
    }
    EXPECT_EQ(chunksOf(build(songForWriter(kSource, 0x7FFF, false, 10), input, 10))[0].data,
        (Bytes{0x00, 0x01, 0x00, 0x04, 0x7F, 0xFF}));
}

} // namespace
} // namespace tw::test
