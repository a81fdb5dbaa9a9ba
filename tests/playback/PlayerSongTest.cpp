// Songs re-encoded for the synthesizer: what is kept, how it is written, what is refused.
#include "PlaybackFixture.h"

#include "midifile/ByteSource.h"
#include "model/Failure.h"
#include "playback/PlayerSong.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tw::test {
namespace {

PlayerSong prepare(const Bytes& bytes)
{
    MemorySource source(bytes);
    return PreparePlayerSong(source);
}

// The synthesizer's reader wants exactly this layout: header length 6, a status byte on
// every event, meta lengths as variable-length quantities. Anything it does not play is
// dropped and its delta carried to the next event.
TEST(PlayerSong, KeepsWhatSoundsInThePlainestEncoding)
{
    MidiBuilder song(1, kDivision);
    song.headerLength(10);
    song.addTrack().tempo(0, 500'000).text(0, "hi").endOfTrack(96);
    song.addTrack()
        .noteOn(0, 0, 60, 100)
        .running(10, {62, 100})
        .metaOneByteLength(0, 0x01, std::string(200, 'x'))
        .sysex(5, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .noteOff(20, 0, 60, 0)
        .event(0, {0xF1, 0x01, 0x00})
        .endOfTrack(30);

    const PlayerSong prepared = prepare(song.bytes());
    const Bytes expected = concat({
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96},
        {'M', 'T', 'r', 'k', 0, 0, 0, 11},
        {0x01, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, // tempo, a tick late; the text is dropped
        {0x60, 0xFF, 0x2F, 0x00},
        {'M', 'T', 'r', 'k', 0, 0, 0, 32},
        {0x01, 0xB0, 0x67, 1},                          // the note's chunk, 1, before it
        {0x00, 0x90, 60, 100},
        {0x0A, 0xB0, 0x67, 1},
        {0x00, 0x90, 62, 100},                          // running status written out
        {0x05, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, // after the 200-byte text
        {0x14, 0x80, 60, 0},
        {0x1E, 0xFF, 0x2F, 0x00}, // the F1 message is dropped
    });
    EXPECT_EQ(prepared.synthBytes, expected);
    EXPECT_EQ(prepared.division, kDivision);
    EXPECT_EQ(prepared.songLength, 4); // the tempo track ends last, at tick 96
    EXPECT_EQ(prepared.lastTick, 96);
}

TEST(PlayerSong, SplitsAPauseLongerThanTheSynthesizerReads)
{
    MidiBuilder song(1, kDivision);
    // One delta time holds at most 0x0FFFFFFF ticks; the text event between is not played.
    song.addTrack().text(0x0FFFFFFF, "pause").noteOn(6, 0, 60).endOfTrack();
    const Bytes out = prepare(song.bytes()).synthBytes;
    const Bytes split = concat({vlq(0x0FFFFFFF), {0xFF, 0x7F, 0x00}, vlq(7), {0xB0, 0x67, 0}, {0x00, 0x90, 60, 64}});
    EXPECT_NE(std::search(out.begin(), out.end(), split.begin(), split.end()), out.end());
}

// The synthesizer plays at most 128 tracks side by side: from the 128th on they become one,
// their events in time order and, at one tick, in the order of their tracks.
TEST(PlayerSong, MergesTheTracksBeyondTheSynthesizersLast)
{
    MidiBuilder song(1, kDivision);
    for (int i = 0; i < 127; ++i)
        song.addTrack().endOfTrack();
    song.addTrack().noteOn(10, 0, 60).noteOn(20, 0, 64).endOfTrack(40); // chunk 128: ticks 10, 30, end 70
    song.addTrack().noteOn(0, 1, 50).noteOn(30, 1, 52).endOfTrack(50);  // 129: ticks 0, 30, end 80
    song.addTrack().noteOn(10, 2, 40).endOfTrack();                     // 130: tick 10

    const PlayerSong prepared = prepare(song.bytes());
    const Bytes& out = prepared.synthBytes;
    ASSERT_EQ((Bytes{out[10], out[11]}), (Bytes{0, 128}));
    // Each note-on follows the number of its chunk, counted from 0 (from 128 on, a high part
    // then a low one), and each event lies a tick late.
    const Bytes mergedTrack = concat({
        {'M', 'T', 'r', 'k', 0, 0, 0, 56},
        {0x01, 0xB1, 0x66, 1}, {0x00, 0xB1, 0x67, 0}, {0x00, 0x91, 50, 64},  // tick 0, chunk 128
        {0x0A, 0xB0, 0x67, 127}, {0x00, 0x90, 60, 64},                      // tick 10, chunk 127 before 129
        {0x00, 0xB2, 0x66, 1}, {0x00, 0xB2, 0x67, 1}, {0x00, 0x92, 40, 64},  // tick 10
        {0x14, 0xB0, 0x67, 127}, {0x00, 0x90, 64, 64},                      // tick 30
        {0x00, 0xB1, 0x66, 1}, {0x00, 0xB1, 0x67, 0}, {0x00, 0x91, 52, 64},  // tick 30
        {0x32, 0xFF, 0x2F, 0x00}, // the latest end, tick 80
    });
    ASSERT_GE(out.size(), mergedTrack.size());
    EXPECT_EQ(Bytes(out.end() - static_cast<std::ptrdiff_t>(mergedTrack.size()), out.end()), mergedTrack);
    EXPECT_EQ(prepared.lastTick, 80);
}

TEST(PlayerSong, RefusesWhatItCannotPlay)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    MidiBuilder tooLong(1, kDivision);
    MidiTrack& track = tooLong.addTrack();
    for (int i = 0; i < 9; ++i)
        track.noteOn(0x0FFFFFFF, 0, 60);
    track.endOfTrack();
    MidiBuilder noEnd(1, kDivision);
    noEnd.addTrack().noteOn(0, 0, 60);

    const std::vector<Case> cases{
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}},
        {"division 0", busySong(4).division(0).bytes()},
        {"ticks beyond 2^31", tooLong.bytes()},
        {"a track with no end", noEnd.bytes()},
        {"fewer tracks than the header counts", busySong(4).headerTrackCount(3).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(prepare(c.bytes), RuntimeFailure);
    }
}

} // namespace
} // namespace tw::test
