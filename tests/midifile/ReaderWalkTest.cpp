// The note reader's event walk on small files: which notes land in which slot, with what
// status, pitch and duration.
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

#include <utility>

#include <functional>

namespace tw::test {
namespace {

// Builds small MIDI files in memory, loads them with loadNotes and compares the song's note grid
// with expected rows. The walk cases form a table whose entries build their file when the test
// runs, and one parameterized test checks them all. A second table covers how many chunks become
// music tracks in a plain and in a karaoke load. The single tests at the end cover loading twice
// into one song, the slot count of an empty track and a song of two billion ticks. A slot is a
// quarter of the division, numbered tick * 4 / division and rounded down.
struct WalkCase {
    std::string name;
    std::function<MidiBuilder()> file;
    std::vector<std::vector<NoteRow>> tracks; // expected notes of music tracks 1, 2, ...
};

// GoogleTest prints parameters with this operator, so a failing case shows its name instead of the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const WalkCase& c) { return os << c.name; }

// A format-1 file with a conductor track and the given music tracks.
MidiBuilder fileOf(std::vector<MidiTrack> music, int division = 96)
{
    // The conductor track goes in first because the reader does not count the first chunk as
    // music, so music[0] becomes music track 1.
    MidiBuilder b(1, division);
    b.addTrack(conductorTrack());
    for (MidiTrack& t : music)
        b.addTrack(std::move(t));
    return b;
}

// Appends the end of track itself, so the events passed in must leave it out.
MidiBuilder oneTrack(const std::function<void(MidiTrack&)>& events, int division = 96)
{
    MidiTrack t;
    events(t);
    t.endOfTrack();
    return fileOf({t}, division);
}

// 200 is above 127, the most one byte of a variable-length quantity can hold. The standard form
// therefore takes two length bytes, 0x81 0x48, while the older form puts 200 into one.
const std::string k200(200, 'x');

// A row is slot, status, pitch and a time. The time is the start tick while the note is open and
// the duration once it is closed: a lone note-on at tick 100 gives slot 100 * 4 / 96 = 4 and time
// 100, and a note from tick 24 to 224 gives slot 1 and time 200.
const std::vector<WalkCase> kWalkCases = {
    {"NoteOffGivesDuration", [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOff(96, 0, 60); }); },
        {{{0, 0x90, 60, 96}}}},
    {"VelocityZeroClosesLikeNoteOff",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(96, 0, 60, 0); }); }, {{{0, 0x90, 60, 96}}}},
    {"OpenNoteKeepsItsStartTick", [] { return oneTrack([](MidiTrack& t) { t.noteOn(50, 3, 64); }); },
        {{{2, 0x93, 64, 50}}}},
    {"NoteFiledUnderItsNoteOnSlot",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(24, 0, 60).noteOff(200, 0, 60); }); }, {{{1, 0x90, 60, 200}}}},
    {"SlotOfTick100IsFourAtDivision96", [] { return oneTrack([](MidiTrack& t) { t.noteOn(100, 0, 60); }); },
        {{{4, 0x90, 60, 100}}}},
    {"SlotOfTick23IsZeroAtDivision96", [] { return oneTrack([](MidiTrack& t) { t.noteOn(23, 0, 60); }); },
        {{{0, 0x90, 60, 23}}}},
    {"SlotArithmeticAtDivision480",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(119, 0, 60).noteOn(1, 0, 62); }, 480); },
        {{{0, 0x90, 60, 119}, {1, 0x90, 62, 120}}}},
    {"SameSlotNotesInFileOrder",
        [] {
            // The pitches are deliberately neither rising nor falling, so sorting them either way
            // would fail the case.
            return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 67).noteOn(0, 0, 60).noteOn(0, 0, 64); });
        },
        {{{0, 0x90, 67, 0}, {0, 0x90, 60, 0}, {0, 0x90, 64, 0}}}},
    {"TwoNoteOnsSameSlotAndChannel",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(0, 0, 60); }); },
        {{{0, 0x90, 60, 0}, {0, 0x90, 60, 0}}}},
    {"RunningStatusAddsTwoNotes",
        [] { return oneTrack([](MidiTrack& t) { t.event(10, {0x90, 0x3C, 0x40}).running(0, {0x3E, 0x40}); }); },
        {{{0, 0x90, 0x3C, 10}, {0, 0x90, 0x3E, 10}}}},
    {"RunningStatusNoteOffs",
        [] {
            return oneTrack([](MidiTrack& t) {
                // The last pair has no status byte and falls under 0x82 with delta 0, so both
                // notes close at tick 48.
                t.noteOn(0, 2, 60).noteOn(0, 2, 62).event(48, {0x82, 60, 0}).running(0, {62, 0});
            });
        },
        {{{0, 0x92, 60, 48}, {0, 0x92, 62, 48}}}},
    {"RunningStatusVelocityZeroCloses",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).running(30, {60, 0}); }); },
        {{{0, 0x90, 60, 30}}}},
    {"RunningStatusCarriedAcrossTracks",
        [] {
            MidiTrack a, b;
            a.noteOn(0, 1, 60).endOfTrack();
            // This track has no channel status of its own and relies on 0x91 from the track
            // before, which that track's end-of-track event must not clear. The first pair opens
            // the note at tick 24, slot 1; the second has velocity 0 and closes it at tick 48, a
            // duration of 24.
            b.running(24, {64, 0x40}).running(24, {64, 0}).endOfTrack();
            return fileOf({a, b});
        },
        {{{0, 0x91, 60, 0}}, {{1, 0x91, 64, 24}}}},
    {"MetaEventsLeaveRunningStatus",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).text(0, "x").running(0, {62, 64}); }); },
        {{{0, 0x90, 60, 0}, {0, 0x90, 62, 0}}}},
    {"NoteOffMatchesChannelOnly",
        [] {
            // The release velocity of 99 plays no part in the match. The note on channel 1 has the
            // same pitch but stays open, so its time is still its start tick, 0.
            return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(0, 1, 60).noteOff(96, 0, 60, 99); });
        },
        {{{0, 0x90, 60, 96}, {0, 0x91, 60, 0}}}},
    {"VelocityZeroMatchesWholeStatus",
        [] {
            return oneTrack([](MidiTrack& t) { t.noteOn(0, 2, 60).noteOn(0, 3, 60).noteOn(50, 2, 60, 0); });
        },
        {{{0, 0x92, 60, 50}, {0, 0x93, 60, 0}}}},
    {"NoteOffMatchesPitch",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(0, 0, 61).noteOff(96, 0, 61); }); },
        {{{0, 0x90, 60, 0}, {0, 0x90, 61, 96}}}},
    {"NoteOffClosesMostRecentNote",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(24, 0, 60).noteOff(24, 0, 60); }); },
        {{{0, 0x90, 60, 0}, {1, 0x90, 60, 24}}}},
    {"ExtraNoteOffReclosesTheNote",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOff(96, 0, 60).noteOff(96, 0, 60); }); },
        {{{0, 0x90, 60, 96}}}}, // 192 - 96
    {"ExtraNoteOffReclosesMostRecentOnly",
        [] {
            // The extra note-off measures again from the start at tick 24: first 48 - 24 = 24,
            // then 88 - 24 = 64. It does not fall back to the older open note at tick 0.
            return oneTrack(
                [](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(24, 0, 60).noteOff(24, 0, 60).noteOff(40, 0, 60); });
        },
        {{{0, 0x90, 60, 0}, {1, 0x90, 60, 64}}}}, // 88 - 24
    {"UnmatchedNoteOffChangesNothing",
        [] { return oneTrack([](MidiTrack& t) { t.noteOff(0, 0, 60).noteOn(10, 0, 60).noteOff(10, 5, 60); }); },
        {{{0, 0x90, 60, 10}}}},
    {"NotesDoNotCloseAcrossTracks",
        [] {
            MidiTrack a, b;
            a.noteOn(0, 0, 60).endOfTrack();
            // The pitch and channel match the open note of the first track, yet that note keeps
            // its start tick and the second track stays empty.
            b.noteOff(96, 0, 60).endOfTrack();
            return fileOf({a, b});
        },
        {{{0, 0x90, 60, 0}}, {}}},
    {"SysexSkippedByItsLength",
        [] {
            return oneTrack([](MidiTrack& t) {
                // The data holds 0x90 bytes that would pass for note-ons if the walk looked for
                // status bytes instead of skipping by length.
                t.sysex(0, {0x90, 0x3C, 0x40, 0x41, 0xF7}).sysex(0, {0x90, 0x3D}, 0xF7).noteOn(5, 0, 62);
            });
        },
        {{{0, 0x90, 62, 5}}}},
    {"SysexWithLongLength",
        [] { return oneTrack([](MidiTrack& t) { t.sysex(0, Bytes(300, 0x90)).noteOn(0, 0, 62); }); },
        {{{0, 0x90, 62, 0}}}},
    {"OneAndTwoDataByteStatuses",
        [] {
            return oneTrack([](MidiTrack& t) {
                // The 0x90 bytes here are data and must be consumed by count: two for 0xA0, 0xB0
                // and 0xE0, one for 0xC0 and 0xD0. A wrong count would leave the walk out of step
                // and add or lose notes. The running byte 6 follows a program change, so it stands
                // alone.
                t.event(0, {0xA0, 0x90, 0x90})
                    .controller(0, 0, 7, 100)
                    .event(0, {0xE0, 0x00, 0x40})
                    .program(0, 0, 5)
                    .running(0, {6})
                    .event(0, {0xD0, 0x90})
                    .noteOn(0, 0, 62);
            });
        },
        {{{0, 0x90, 62, 0}}}},
    {"RunningStatusWithTwoDataBytes",
        [] {
            return oneTrack([](MidiTrack& t) { t.controller(0, 0, 7, 100).running(0, {0x0A, 0x40}).noteOn(0, 0, 62); });
        },
        {{{0, 0x90, 62, 0}}}},
    {"RunningStatusAfterSysexReadsLengthAfterTheDataByte",
        [] {
            // In the raw bytes 0x00 is the delta, 0x05 the data byte and 0x02 a length, so both
            // 0x90 bytes are skipped.
            return oneTrack([](MidiTrack& t) { t.sysex(0, {1}).raw({0x00, 0x05, 0x02, 0x90, 0x90}).noteOn(0, 0, 62); });
        },
        {{{0, 0x90, 62, 0}}}},
    {"DataByteBeforeAnyStatusIsReadAgainAsDelta",
        [] { return oneTrack([](MidiTrack& t) { t.raw({0x00, 0x30, 0x90, 60, 64}); }); }, {{{2, 0x90, 60, 48}}}},
    {"DataByteInLaterTrackUsesPreviousTracksStatus",
        [] {
            MidiTrack a, b;
            a.controller(0, 4, 7, 100).noteOn(0, 4, 50).endOfTrack();
            // Reads as delta 0, pitch 0x30 and velocity 0x40 under 0x94, the last channel status
            // of the track before; the earlier controller status no longer counts.
            b.raw({0x00, 0x30, 0x40}).endOfTrack();
            return fileOf({a, b});
        },
        {{{0, 0x94, 50, 0}}, {{0, 0x94, 0x30, 0}}}},
    {"MetaOf128BytesAndMoreWithStandardLength",
        [] { return oneTrack([](MidiTrack& t) { t.text(0, k200).meta(0, 0x7F, std::string(20000, 'y')).noteOn(0, 0, 62); }); },
        {{{0, 0x90, 62, 0}}}},
    {"MetaWithOneByteLengthOfOlderTools",
        [] { return oneTrack([](MidiTrack& t) { t.metaOneByteLength(0, 0x01, k200).noteOn(0, 0, 62); }); },
        {{{0, 0x90, 62, 0}}}},
    {"EndOfTrackLengthByteNotChecked",
        [] {
            MidiTrack a, b;
            // The length byte announces five bytes that do not follow. The track still ends here,
            // and the next chunk is found where it really starts.
            a.noteOn(0, 0, 60).raw({0x00, 0xFF, 0x2F, 0x05});
            b.noteOn(0, 0, 61).endOfTrack();
            return fileOf({a, b});
        },
        {{{0, 0x90, 60, 0}}, {{0, 0x90, 61, 0}}}},
    // The next chunk starts where the length says, as the writer copies it and players read it.
    {"BytesAfterEndOfTrackWithinTheChunk",
        [] {
            MidiTrack a, b;
            a.noteOn(0, 0, 60).endOfTrack().raw({0x00, 0x00});
            b.noteOn(0, 0, 61).endOfTrack();
            return fileOf({a, b});
        },
        {{{0, 0x90, 60, 0}}, {{0, 0x90, 61, 0}}}},
    {"ChunkLengthLargerThanItsEvents",
        [] {
            MidiTrack a;
            // This is the last chunk, so the declared length reaches past the end of the file; the
            // load must rely on the end-of-track event.
            a.noteOn(0, 0, 60).endOfTrack().declaredLength(1000);
            return fileOf({a});
        },
        {{{0, 0x90, 60, 0}}}},
    {"LongDeltas",
        [] { return oneTrack([](MidiTrack& t) { t.noteOn(0x0FFFFFFF, 0, 60).noteOff(96, 0, 60); }); },
        {{{0x0FFFFFFFLL * 4 / 96, 0x90, 60, 96}}}},
    {"HeaderLongerThanSix",
        [] {
            MidiBuilder b = oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60); });
            b.headerLength(10);
            return b;
        },
        {{{0, 0x90, 60, 0}}}},
};

class ReaderWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ReaderWalk, FillsTheNoteGrid)
{
    const WalkCase& c = GetParam();
    Song song;
    RecordingSink sink;
    // An assertion, because the grid checks below mean nothing after a failed load; the messages
    // shown are printed to tell why it failed.
    ASSERT_TRUE(loadNotes(song, c.file().bytes(), sink)) << testing::PrintToString(sink.shown);
    EXPECT_TRUE(sink.shown.empty());
    // Must stop the test on a mismatch, since the loop uses the song's track count to index the
    // expected list.
    ASSERT_EQ(song.TrackCount, static_cast<int>(c.tracks.size()));
    for (int i = 1; i <= song.TrackCount; ++i)
        EXPECT_EQ(notesOf(song, i), c.tracks[static_cast<std::size_t>(i - 1)]) << "track " << i;
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a case
// name cannot hold spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderWalk, testing::ValuesIn(kWalkCases),
    [](const testing::TestParamInfo<WalkCase>& p) { return p.param.name; });

// Track counts: the first track is never a music track, a karaoke load also leaves out the
// next two, and every other chunk is a music track however many there are.
struct CountCase {
    int chunks;
    bool asKar;
    // Chunks less one, or less three for a karaoke load: 20 chunks give 19 or 17.
    int trackCount;
};

class ReaderTrackCount : public testing::TestWithParam<CountCase> {};

TEST_P(ReaderTrackCount, TakesEveryMusicTrackAndShowsIt)
{
    const CountCase& c = GetParam();
    MidiBuilder b;
    // Channel and pitch come from the chunk's index, so a note tells which chunk it was read from.
    // The channel wraps at 16, while the pitch of the 80th chunk is 119, still within the MIDI
    // limit of 127.
    for (int i = 0; i < c.chunks; ++i)
        b.addTrack().noteOn(0, i % 16, 40 + i).endOfTrack(10);
    Song song;
    RecordingSink sink;
    ASSERT_TRUE(loadNotes(song, b.bytes(), sink, c.asKar));
    EXPECT_EQ(song.TrackCount, c.trackCount);
    EXPECT_EQ(song.TrackList.size(), static_cast<std::size_t>(c.trackCount));
    EXPECT_EQ(song.TrackVisibilityList, std::vector<int>(static_cast<std::size_t>(c.trackCount), kTrackShown));
    EXPECT_EQ(std::as_const(song).TrackVisibility(c.trackCount + 1), kTrackAbsent);
    // Music track 1 is the chunk after the ones left out; the last is the last chunk.
    int first = c.asKar ? 3 : 1;
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x90 | first, 40 + first, 0}}));
    int last = c.chunks - 1;
    // With 80 chunks the last index is 79, which gives status 0x9F and pitch 119.
    EXPECT_EQ(notesOf(song, c.trackCount), (std::vector<NoteRow>{{0, 0x90 | (last % 16), 40 + last, 0}}));
}

// Two chunks, or four for karaoke, are the fewest that leave a music track. The larger counts go
// past the 16 MIDI channels, which must not limit the number of tracks.
INSTANTIATE_TEST_SUITE_P(Counts, ReaderTrackCount,
    testing::Values(CountCase{20, false, 19}, CountCase{20, true, 17}, CountCase{17, false, 16},
        CountCase{2, false, 1}, CountCase{4, true, 1}, CountCase{5, false, 4}, CountCase{80, false, 79}));

TEST(ReaderState, KeepsOctaveShiftAndReplacesThePreviousGrid)
{
    Song song;
    song.OctaveShift = -1;
    RecordingSink sink;
    ASSERT_TRUE(loadNotes(song, oneTrack([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(0, 0, 62); }).bytes(), sink));
    // Differs from the first load in division, channel, pitch and note count, so anything left of
    // the old grid would show.
    ASSERT_TRUE(loadNotes(song, oneTrack([](MidiTrack& t) { t.noteOn(0, 5, 70); }, 120).bytes(), sink));
    EXPECT_EQ(song.OctaveShift, -1);
    EXPECT_EQ(song.Division, 120);
    EXPECT_EQ(song.SourcePath, "songs/My Song.mid");
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x95, 70, 0}}));
}

// Every track gets slots 0..SongLength, whether or not it holds notes.
TEST(ReaderState, TracksGetTheSongLengthInSlots)
{
    MidiTrack a, b;
    a.noteOn(0, 0, 60).endOfTrack(960);
    b.endOfTrack();
    Song song;
    RecordingSink sink;
    ASSERT_TRUE(loadNotes(song, fileOf({a, b}).bytes(), sink));
    for (int i = 1; i <= 2; ++i) {
        // The first track ends at tick 960, slot 40, which makes 41 slots counting slot 0. The
        // second ends at tick 0 and gets as many.
        EXPECT_EQ(song.Tracks(i).slotCount(), 41) << "track " << i;
        EXPECT_EQ(song.Tracks(i).Slots(40).Count(), 0);
    }
}

// A song whose last event lies two billion ticks in: the grid holds its ten notes and
// nothing in proportion to its length.
TEST(ReaderState, VeryLongSongStaysSmall)
{
    MidiTrack t;
    for (int i = 0; i < 10; ++i)
        t.noteOn(i == 0 ? 0 : 100'000'000, 0, 60 + i).noteOff(96, 0, 60 + i);
    // A delta time holds at most 0x0FFFFFFF ticks: the rest of the way in empty markers.
    std::uint64_t rest = 2'000'000'000 - 9 * 100'000'000 - 10 * 96;
    // Starts at 1,099,999,040 ticks; four markers take 1,073,741,820 of them and leave 26,257,220
    // for the delta of the end of track.
    for (; rest > 0x0FFFFFFF; rest -= 0x0FFFFFFF)
        t.meta(0x0FFFFFFF, 0x06, "");
    t.endOfTrack(rest);
    Bytes bytes = fileOf({t}).bytes();
    // The product is 8,000,000,000, too large for 32 bits, so the multiplication is done in Slot
    // before the division gives 83,333,333.
    ASSERT_EQ(songLengthOf(bytes), Slot{2'000'000'000} * 4 / 96);

    Song song;
    RecordingSink sink;
    ASSERT_TRUE(loadNotes(song, bytes, sink));
    const TrackRec& track = song.Tracks(1);
    EXPECT_EQ(track.slotCount(), Slot{2'000'000'000} * 4 / 96 + 1);
    EXPECT_EQ(track.noteCount(), 10u);
    int groups = 0;
    // Visits just the slots that hold notes, ten groups here, where a walk over every slot would
    // take over 83 million steps.
    track.forEachSlot([&](Slot, std::span<const NoteRec> notes) {
        ++groups;
        EXPECT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].Time, 96);
    });
    EXPECT_EQ(groups, 10);
    // Each note starts 100,000,096 ticks after the one before, so the tenth starts at 900,000,864,
    // slot 37,500,036.
    EXPECT_EQ(notesOf(song, 1).back().slot, Slot{9 * (100'000'000 + 96)} * 4 / 96);
}

} // namespace
} // namespace tw::test
