// The time signatures and tempo changes a load finds in any track chunk.
#include "ReaderFixtures.h"

#include "midifile/SongLoader.h"
#include "support/TestPaths.h"
#include "midifile/TimingReader.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// FF 58 04 nn dd cc bb
std::string timeSignature(int numerator, int power)
{
    return {static_cast<char>(numerator), static_cast<char>(power), 24, 8};
}

TEST(ReaderTiming, SignaturesAndTemposOfEveryTrackChunk)
{
    MidiBuilder b(1, 96);
    b.addTrack().meta(0, 0x58, timeSignature(3, 2)).tempo(0, 500'000).endOfTrack(0);
    // A music track may carry them as well; the first chunk's running status is not carried.
    b.addTrack()
        .noteOn(0, 0, 60)
        .tempo(192, 250'000)
        .meta(96, 0x58, timeSignature(6, 3))
        .meta(0, 0x51, std::string(2, '\0')) // too short to be a tempo
        .noteOff(96, 0, 60)
        .endOfTrack();
    const Bytes bytes = b.bytes();
    MemorySource source(bytes);
    Song song;
    ReadSongTiming(song, source);

    EXPECT_EQ(song.Meter.signatures(), (std::vector<MeterMap::Signature>{{0, 3, 2}, {288, 6, 3}}));
    EXPECT_DOUBLE_EQ(song.Tempo.secondsAt(384, 96), 1.0 + 0.5);
}

TEST(ReaderTiming, LoadSongReadsTheTimingAndALoadThatCannotResetsIt)
{
    TempDir dir;
    const auto good = dir / "good.mid";
    MidiBuilder b(1, 96);
    b.addTrack().meta(0, 0x58, timeSignature(3, 2)).tempo(0, 1'000'000).endOfTrack(0);
    b.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
    b.writeTo(good);

    Song song;
    RecordingSink sink;
    ASSERT_TRUE(loadSong(song, good.string(), false, sink).ok);
    EXPECT_EQ(song.Meter.barBeatAt(288, song.Division), (BarBeat{2, 1}));
    EXPECT_DOUBLE_EQ(song.Tempo.secondsAt(96, song.Division), 1.0);

    const auto bad = dir / "bad.mid";
    MidiBuilder broken(1, 96);
    broken.addTrack().tempo(0, 250'000).raw({0x00, 0x90}); // no end of track
    broken.writeTo(bad);
    EXPECT_FALSE(loadSong(song, bad.string(), false, sink).ok);
    EXPECT_EQ(song.Meter.signatures(), (std::vector<MeterMap::Signature>{{0, 4, 2}}));
    EXPECT_DOUBLE_EQ(song.Tempo.secondsAt(96, 96), 0.5);
}

} // namespace
} // namespace tw::test
