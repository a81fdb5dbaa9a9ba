// The song length: the slot of the last event of any track, found with the note walk.
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tw::test {
namespace {

// Builds small MIDI files in memory and compares the length songLengthOf gives with one worked out
// by hand. Each row of the table becomes a test of its own; the separate tests compare the walk
// with the note reader's and check that malformed files throw. The builder's times are deltas, so
// an event's tick is the sum of those before it in its chunk, and its slot is tick * 4 / division,
// rounded down.
struct LengthCase {
    std::string name;
    std::function<MidiBuilder()> file;
    Slot length;
};

// Lets gtest print a failing case by name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const LengthCase& c) { return os << c.name; }

const std::vector<LengthCase> kLengthCases = {
    {"LastNoteOfAnyTrack",
        [] {
            MidiBuilder b(1, 96);
            b.addTrack(conductorTrack());
            b.addTrack().noteOn(0, 0, 60).noteOff(480, 0, 60).endOfTrack();
            // 960 + 10 = 970 ticks, and 970 * 4 / 96 = 40.4 gives slot 40; the track before ends
            // at 480, slot 20.
            b.addTrack().noteOn(960, 0, 60).noteOff(10, 0, 60).endOfTrack();
            return b;
        },
        40}, // tick 970
    {"EndOfTrackCounts",
        [] {
            MidiBuilder b(1, 96);
            b.addTrack(conductorTrack());
            // The note is at tick 0, so only the end-of-track event at 100 can give 100 * 4 / 96 =
            // 4.
            b.addTrack().noteOn(0, 0, 60).endOfTrack(100);
            return b;
        },
        4},
    {"FirstTrackCounts",
        [] {
            MidiBuilder b(1, 120);
            // 1200 * 4 / 120 = 40, while the music track ends at tick 12, still in slot 0.
            b.addTrack().tempo(0, 500000).endOfTrack(1200);
            b.addTrack().noteOn(0, 0, 60).endOfTrack(12);
            return b;
        },
        40},
    {"ChunksBeyondSixteenCount",
        [] {
            MidiBuilder b(1, 96);
            // Only the twentieth chunk is long: 9600 * 4 / 96 = 400. A walk that stopped after
            // sixteen would give 0.
            for (int i = 0; i < 20; ++i)
                b.addTrack().noteOn(0, 0, 60).endOfTrack(i == 19 ? 9600 : 0);
            return b;
        },
        400},
    {"FormatZeroHasALength",
        [] {
            MidiBuilder b(0, 96);
            b.addTrack().noteOn(0, 0, 60).noteOff(96 * 8, 0, 60).endOfTrack();
            return b;
        },
        32},
    {"RunningStatusWalked",
        [] {
            // The running event comes 0x30 = 48 ticks after the note-on: 48 * 4 / 96 = 2.
            MidiBuilder b(1, 96);
            b.addTrack(conductorTrack());
            // Read without running status, 0x30 would be a delta and 0x18 a data byte.
            b.addTrack().noteOn(0, 0, 60).running(0x30, {0x18, 0x40}).endOfTrack();
            return b;
        },
        2},
    {"MetaWithOneByteLength",
        [] {
            MidiBuilder b(1, 96);
            b.addTrack(conductorTrack());
            // Length 200 is the byte 0xC8. As a variable-length quantity it would join the first
            // 'x' (0x78) to announce 72 * 128 + 120 = 9336 bytes, more than the chunk holds, so
            // only the one-byte reading reaches the end at tick 96.
            b.addTrack().metaOneByteLength(0, 0x01, std::string(200, 'x')).endOfTrack(96);
            return b;
        },
        4},
    {"NoTracks", [] { return MidiBuilder(1, 96); }, 0},
    {"TwoBillionTicks",
        [] {
            MidiBuilder b(1, 96);
            b.addTrack(conductorTrack());
            MidiTrack& t = b.addTrack().noteOn(0, 0, 60);
            for (int i = 0; i < 7; ++i) // a delta time holds at most 0x0FFFFFFF ticks
                t.meta(250'000'000, 0x06, "");
            // The eighth delta makes 2,000,000,000 ticks. Times 4 that no longer fits 32 bits, so
            // the conversion needs a 64-bit product to reach slot 83,333,333.
            t.endOfTrack(250'000'000);
            return b;
        },
        Slot{2'000'000'000} * 4 / 96},
};

class SongLength : public testing::TestWithParam<LengthCase> {};

TEST_P(SongLength, IsTheSlotOfTheLastEvent)
{
    const LengthCase& c = GetParam();
    EXPECT_EQ(songLengthOf(c.file().bytes()), c.length);
}

INSTANTIATE_TEST_SUITE_P(Cases, SongLength, testing::ValuesIn(kLengthCases),
    [](const testing::TestParamInfo<LengthCase>& p) { return p.param.name; });

// A first chunk may leave a status behind; the music tracks are walked without it, as the
// note reader walks them.
TEST(SongLengthWalk, MusicTracksStartWithoutTheFirstChunksStatus)
{
    MidiBuilder b(1, 96);
    b.addTrack().controller(0, 0, 7, 100).endOfTrack();
    // After the delta 0 comes 0x60 where a status is due. With the first chunk's controller status
    // still in force it would pass as a data byte, and the note-on after it would be misread.
    b.addTrack().raw({0x00, 0x60, 0x90, 60, 64}).endOfTrack();
    Bytes bytes = b.bytes();
    EXPECT_EQ(songLengthOf(bytes), 4); // 0x60 read again as a delta of 96
    Song song;
    RecordingSink sink;
    ASSERT_TRUE(loadNotes(song, bytes, sink));
    // The note reader must put the note at tick 96 too, the slot 4 that the length gave.
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{4, 0x90, 60, 96}}));
}

TEST(SongLengthWalk, FilesItCannotWalkThrow)
{
    MidiBuilder good(1, 96);
    good.addTrack(conductorTrack());
    good.addTrack().noteOn(0, 0, 60).endOfTrack();
    Bytes cutShort = good.bytes();
    // Takes the last byte of the end-of-track event, so the file ends before its last chunk does.
    cutShort.pop_back();
    MidiBuilder missing = good;
    // The header announces one chunk more than the two that follow.
    missing.headerTrackCount(3);
    MidiBuilder badTag = good;
    badTag.track(1).tag("MTrK");
    // The chunk without an end comes first, so bytes still follow it and the end of the file is
    // not what stops the walk.
    MidiBuilder noEnd(1, 96);
    noEnd.addTrack().noteOn(0, 0, 60);
    noEnd.addTrack(conductorTrack());

    // Each variant changes a copy, so it has one fault only. A division of 0 cannot divide; 0xE250
    // has the top bit set, which in MIDI means SMPTE time instead of ticks per quarter note;
    // 0x8000 is negative as a signed 16-bit count.
    for (const Bytes& bytes : {MidiBuilder(good).headerTag("MThD").bytes(), MidiBuilder(good).division(0).bytes(),
             MidiBuilder(good).division(0xE250).bytes(), MidiBuilder(good).headerTrackCount(0x8000).bytes(), cutShort,
             missing.bytes(), badTag.bytes(), noEnd.bytes(), Bytes{}, Bytes{'M', 'T', 'h', 'd'}})
        EXPECT_THROW(songLengthOf(bytes), RuntimeFailure) << testing::PrintToString(bytes);
}

} // namespace
} // namespace tw::test
