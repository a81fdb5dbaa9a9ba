// The note reader's faults: the four format messages, and the run-time failures of
// malformed, truncated and hostile files.
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tw::test {
namespace {

// Conductor track, then two music tracks with notes, a sysex and a long text.
MidiBuilder goodFile()
{
    MidiBuilder b(1, 96);
    b.addTrack(conductorTrack());
    // The second event repeats the note-on status by running status, with velocity 0, so it ends
    // the note at tick 96.
    b.addTrack().trackName(0, "Piano").program(0, 0, 1).noteOn(0, 0, 60).running(96, {60, 0}).endOfTrack();
    // The text's 150 bytes need a two-byte length, and 0x3FFF is the largest two-byte delta. The
    // note ends at tick 10 + 16383 = 16393, which is slot 683 at 24 ticks each, so a test that
    // reads this track needs a song at least that long.
    b.addTrack()
        .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .text(0, std::string(150, 't'))
        .noteOn(10, 1, 64)
        .noteOff(0x3FFF, 1, 64)
        .endOfTrack();
    return b;
}

// ---- format faults: a message, false, and nothing read ----

struct MessageCase {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    std::string name;
    // A function rather than the bytes, so that each file is built when its test runs and not
    // while the table is set up.
    std::function<Bytes()> file;
    std::string text;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name.
std::ostream& operator<<(std::ostream& os, const MessageCase& c) { return os << c.name; }

// The texts carry the path in capitals, although the test passes it in mixed case. Track numbers
// in them count the conductor as 0. In the last case the header promises four chunks and the file
// has 0 to 2, so number 3 is the one reported.
const std::vector<MessageCase> kMessageCases = {
    {"NoHeader", [] { return goodFile().headerTag("RIFF").bytes(); },
        "Missing MIDI Header Track in SONGS/MY SONG.MID.  It is not a valid MIDI file."},
    {"EmptyFile", [] { return Bytes{}; },
        "Missing MIDI Header Track in SONGS/MY SONG.MID.  It is not a valid MIDI file."},
    {"Format0", [] { return goodFile().format(0).bytes(); },
        "This is not a Type 1 MIDI file.  Please convert the file into a Type 1 MIDI file."},
    {"Format2", [] { return goodFile().format(2).bytes(); },
        "This is not a Type 1 MIDI file.  Please convert the file into a Type 1 MIDI file."},
    {"NoFirstTrack",
        [] {
            MidiBuilder b = goodFile();
            b.track(0).tag("MTRK");
            return b.bytes();
        },
        "Missing MIDI Track 0 in SONGS/MY SONG.MID.  It is not a valid MIDI file."},
    {"HeaderLengthPointsElsewhere",
        [] {
            // Byte 7 is the low byte of the header's length, normally 6. With 8 the first track is
            // looked for at offset 16 instead of 14, where no track tag starts.
            Bytes b = goodFile().bytes();
            b[7] = 8;
            return b;
        },
        "Missing MIDI Track 0 in SONGS/MY SONG.MID.  It is not a valid MIDI file."},
    {"SecondMusicTrackNotMTrk",
        [] {
            MidiBuilder b = goodFile();
            b.track(2).tag("XFIH");
            return b.bytes();
        },
        "Missing MIDI Track 2 in SONGS/MY SONG.MID.  It is not a valid MIDI file."},
    {"FewerChunksThanTheHeaderSays", [] { return goodFile().headerTrackCount(4).bytes(); },
        "Missing MIDI Track 3 in SONGS/MY SONG.MID.  It is not a valid MIDI file."},
};

class ReaderMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(ReaderMessage, ShowsTheMessageAndReturnsFalse)
{
    const MessageCase& c = GetParam();
    Song song;
    RecordingSink sink;
    // The lyrics grid is made before the call and with the same length that is passed to the
    // reader.
    song.Lyrics().recreate(10000, song.Division);
    Bytes bytes = c.file();
    MemorySource source(bytes);
    EXPECT_FALSE(ReadMidiNotes(song, "songs/My Song.mid", source, 10000, sink));
    // Comparing the whole list also proves that the message is shown just once.
    EXPECT_EQ(sink.shown, (std::vector<ShownMessage>{{"Tunewright Creator", c.text, MessageIcon::Exclamation}}));
    // The song keeps the path as it was given, even though the load failed; only the message has
    // it in capitals.
    EXPECT_EQ(song.SourcePath, "songs/My Song.mid");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderMessage, testing::ValuesIn(kMessageCases),
    [](const testing::TestParamInfo<MessageCase>& p) { return p.param.name; });

// What a fault leaves in the song: a header fault keeps the previous grid and numbers, a
// fault at the first track sets the new count and division, a fault at track i leaves the
// tracks before it read and the later ones without slots.
TEST(ReaderMessage, LeavesTheSongAsFarAsItWasRead)
{
    Song song;
    RecordingSink sink;
    // A good load comes first, so that the checks below can tell values kept from it from values
    // set by a failed load.
    ASSERT_TRUE(loadNotes(song, goodFile().division(120).bytes(), sink));
    // The header counts three chunks; the song counts only the two with music.
    ASSERT_EQ(song.TrackCount, 2);

    // The division of 480 must not arrive in the song, because the format is refused before the
    // header's numbers are stored. The path is already replaced by then.
    EXPECT_FALSE(loadNotes(song, goodFile().format(0).division(480).bytes(), sink, false, 100, "other.mid"));
    EXPECT_EQ(song.SourcePath, "other.mid");
    EXPECT_EQ(song.TrackCount, 2);
    EXPECT_EQ(song.Division, 120);
    EXPECT_EQ(notesOf(song, 1).size(), 1u);

    MidiBuilder noFirst = goodFile().division(240).headerTrackCount(9);
    noFirst.track(0).tag("MTRk");
    EXPECT_FALSE(loadNotes(song, noFirst.bytes(), sink, false, 100));
    // At this point the count is still the header's own 9. The conductor is taken off only after
    // track 0 has been accepted, as the next load shows, where a header count of 4 becomes 3.
    EXPECT_EQ(song.TrackCount, 9);
    EXPECT_EQ(song.Division, 240);
    // The list still has the two tracks of the first load, so after this fault it does not match
    // the count.
    EXPECT_EQ(song.TrackList.size(), 2u);

    MidiBuilder badSecond = goodFile().headerTrackCount(4);
    EXPECT_FALSE(loadNotes(song, badSecond.bytes(), sink, false, 2000));
    // This stops the test on a wrong count, before the tracks are asked for by number.
    ASSERT_EQ(song.TrackCount, 3);
    EXPECT_EQ(notesOf(song, 1).size(), 1u);
    EXPECT_EQ(notesOf(song, 2).size(), 1u);
    EXPECT_TRUE(song.Tracks(3).hasSlots()); // the faulty track has its (empty) slots
    EXPECT_EQ(song.Tracks(3).noteCount(), 0u);

    MidiBuilder badFirst = goodFile();
    badFirst.track(1).tag("Mtrk");
    EXPECT_FALSE(loadNotes(song, badFirst.bytes(), sink, false, 2000));
    ASSERT_EQ(song.TrackCount, 2);
    // Slots are given track by track as the reader reaches them: track 1 got its own before its
    // tag was refused, and track 2 was never reached.
    EXPECT_TRUE(song.Tracks(1).hasSlots());
    EXPECT_FALSE(song.Tracks(2).hasSlots());
}

// ---- run-time failures: RuntimeFailure, no message ----

struct FailureCase {
    // One malformed file and how to read it. The trailing fields have defaults, so a row in the
    // table names them only where it differs, and it must give the earlier ones to reach a later
    // one.
    std::string name;
    std::function<Bytes()> file;
    bool walkFails = true; // ComputeSongLength cannot read the file either
    bool asKar = false;
    // Counted in slots. At 96 ticks to the quarter the default reaches tick 240000, far past the
    // notes of the cut files. Rows with 4 put an event at tick 5 * 24 = 120, which is slot 5 and
    // so just outside.
    Slot songLength = 10000;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

// Puts the caller's events in music track 1, behind a conductor. No end of track is added, so a
// caller that wants a complete track must write it, and one that tests its absence leaves it out.
MidiBuilder withMusic(const std::function<void(MidiTrack&)>& events)
{
    MidiBuilder b(1, 96);
    b.addTrack(conductorTrack());
    events(b.addTrack());
    return b;
}

Bytes cut(const Bytes& bytes, std::size_t keep)
{
    // Keeping the full size would return the unharmed file, and the case would no longer test a
    // cut.
    EXPECT_LT(keep, bytes.size());
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(keep));
}

// The file cut right after the first `keep` bytes of music track 1's events.
Bytes cutInMusic(const std::function<void(MidiTrack&)>& events, std::size_t keep)
{
    MidiBuilder b = withMusic(events);
    // The header chunk takes 14 bytes, and the track's tag and length take 8 more after the
    // conductor's chunk. The chunk's declared length stays as it was, so it promises more than the
    // file still holds.
    std::size_t start = 14 + conductorTrack().chunk().size() + 8;
    return cut(b.bytes(), start + keep);
}

// In the cut cases the number is the count of event bytes kept. A note on is four bytes with its
// delta, so 3 loses the velocity; in the running status case 6 keeps the first note, a delta and a
// pitch. A division with its top bit set, such as 0xE728, means ticks per frame and not per
// quarter, so it gives no slot length here.
const std::vector<FailureCase> kFailureCases = {
    {"FormatWithTopBitSet", [] { return goodFile().format(0x8001).bytes(); }},
    {"TrackCountWithTopBitSet", [] { return goodFile().headerTrackCount(0x8003).bytes(); }},
    {"SmpteDivision", [] { return goodFile().division(0xE728).bytes(); }},
    {"DivisionZero",
        [] {
            // Without ticks to the quarter a slot has no length, and no tick can be placed in one.
            return goodFile().division(0).bytes();
        },
        true, false, 100},
    {"NoMusicTrack", [] { return MidiBuilder().addTrack(conductorTrack()).bytes(); }, false},
    {"KaraokeWithThreeChunks",
        [] {
            // Read as karaoke, a file has two more chunks between the conductor and the music, so
            // three chunks leave no music track. The length walk does not treat the file as
            // karaoke and accepts it.
            MidiBuilder b;
            for (int i = 0; i < 3; ++i)
                b.addTrack(conductorTrack());
            return b.bytes();
        },
        false, true},
    {"KaraokeWithTwoChunks", [] { return MidiBuilder().addTrack(conductorTrack()).addTrack(conductorTrack()).bytes(); },
        false, true},
    {"HeaderCutInItsFields", [] { return cut(goodFile().bytes(), 11); }},
    {"HeaderCutInItsLength", [] { return cut(goodFile().bytes(), 6); }},
    {"FirstTrackLengthCut", [] { return cut(goodFile().bytes(), 14 + 6); }},
    {"MusicTrackLengthCut", [] { return cut(goodFile().bytes(), 14 + conductorTrack().chunk().size() + 5); }},
    {"CutInDelta", [] { return cutInMusic([](MidiTrack& t) { t.noteOn(0x4000, 0, 60); }, 2); }},
    {"CutInNoteOn", [] { return cutInMusic([](MidiTrack& t) { t.noteOn(0, 0, 60); }, 3); }},
    {"CutInNoteOff", [] { return cutInMusic([](MidiTrack& t) { t.noteOff(0, 0, 60); }, 2); }},
    {"CutInController", [] { return cutInMusic([](MidiTrack& t) { t.controller(0, 0, 7, 1); }, 3); }},
    {"CutInRunningStatus",
        [] { return cutInMusic([](MidiTrack& t) { t.noteOn(0, 0, 60).running(0, {62, 64}); }, 6); }},
    {"CutInMetaType", [] { return cutInMusic([](MidiTrack& t) { t.text(0, "abc"); }, 2); }},
    {"CutInMetaLength", [] { return cutInMusic([](MidiTrack& t) { t.text(0, "abc"); }, 3); }},
    {"CutInMetaData", [] { return cutInMusic([](MidiTrack& t) { t.text(0, std::string(300, 'a')); }, 100); }},
    {"CutInSysexLength", [] { return cutInMusic([](MidiTrack& t) { t.sysex(0, Bytes(200, 1)); }, 3); }},
    {"CutInSysexData", [] { return cutInMusic([](MidiTrack& t) { t.sysex(0, Bytes(200, 1)); }, 50); }},
    {"CutInEndOfTrack", [] { return cutInMusic([](MidiTrack& t) { t.noteOn(0, 0, 60).endOfTrack(); }, 6); }},
    {"KaraokeChunkLengthCut",
        [] {
            // The trailer is a track tag with two of its four length bytes. Only the karaoke read
            // fails on it; the length walk must still succeed.
            MidiBuilder b;
            b.addTrack(conductorTrack()).trailer({'M', 'T', 'r', 'k', 0, 0});
            return b.bytes();
        },
        false, true},
    {"LastTrackWithoutEndOfTrack", [] { return withMusic([](MidiTrack& t) { t.noteOn(0, 0, 60); }).bytes(); }},
    {"TrackWithoutEndOfTrackBeforeAnother",
        [] {
            // The events must stop at their own chunk's end. Read on as events, the next tag's 'M'
            // would pass for a delta of 77 ticks.
            MidiBuilder b = withMusic([](MidiTrack& t) { t.noteOn(0, 0, 60); });
            b.addTrack().noteOn(0, 0, 62).endOfTrack();
            return b.bytes();
        }},
    {"ChunkLengthShorterThanItsEvents",
        [] {
            MidiBuilder b = withMusic([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOff(10, 0, 60).endOfTrack(); });
            // The note on fills four bytes, and the next delta and status make six, so the note
            // off's two data bytes lie outside the declared chunk although the file contains them.
            b.track(1).declaredLength(6);
            b.addTrack().noteOn(0, 0, 62).endOfTrack();
            return b.bytes();
        }},
    {"SysexLengthBeyondTheChunk",
        [] { return withMusic([](MidiTrack& t) { t.raw({0x00, 0xF0, 0x83, 0xFF, 0x7F}).endOfTrack(); }).bytes(); }},
    {"DeltaTooLongForAnyTick",
        [] {
            // The first note on is sound, so the fault is in the second event's delta. Its eight
            // bytes are refused for their number, whatever value they add up to.
            return withMusic([](MidiTrack& t) {
                t.raw({0x00, 0x90, 60, 64, 0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}).endOfTrack();
            }).bytes();
        }},
    {"DeltaOfFiveBytes", // the standard's limit is four, whatever the value
        [] {
            return withMusic([](MidiTrack& t) { t.raw({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 64}).endOfTrack(); })
                .bytes();
        }},
    {"TicksAddingUpBeyondTheLast",
        [] {
            return withMusic([](MidiTrack& t) {
                t.noteOn(Tick{1} << 46, 0, 60).noteOff(Tick{1} << 46, 0, 60).endOfTrack();
            }).bytes();
        },
        true, false, kMaxTick},
    {"NoteOnBeyondSongLength",
        [] { return withMusic([](MidiTrack& t) { t.noteOn(5 * 24, 0, 60).endOfTrack(); }).bytes(); }, false, false, 4},
    {"NoteOffBeyondSongLength",
        [] { return withMusic([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOff(5 * 24, 0, 60).endOfTrack(); }).bytes(); },
        false, false, 4},
    {"UnmatchedNoteOffBeyondSongLength",
        [] { return withMusic([](MidiTrack& t) { t.noteOff(5 * 24, 0, 60).endOfTrack(); }).bytes(); }, false, false, 4},
    {"VelocityZeroBeyondSongLength",
        [] { return withMusic([](MidiTrack& t) { t.noteOn(0, 0, 60).noteOn(5 * 24, 0, 60, 0).endOfTrack(); }).bytes(); },
        false, false, 4},
};

class ReaderFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailure, ThrowsWithoutAMessage)
{
    const FailureCase& c = GetParam();
    Song song;
    RecordingSink sink;
    Bytes bytes = c.file();
    // The row's length and karaoke setting are used only for this read; the length walk below
    // takes the bytes alone.
    EXPECT_THROW(loadNotes(song, bytes, sink, c.asKar, c.songLength), RuntimeFailure);
    // The two passes are checked against each other: a row whose walk succeeds describes a fault
    // that only the note reader can see, such as a note beyond the given length.
    if (c.walkFails)
        EXPECT_THROW(songLengthOf(bytes), RuntimeFailure);
    else
        EXPECT_NO_THROW(songLengthOf(bytes));
    // The exception is the only report of such a fault. A message as well would tell the user
    // twice if the caller shows one for the exception.
    EXPECT_TRUE(sink.shown.empty()) << testing::PrintToString(sink.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderFailure, testing::ValuesIn(kFailureCases),
    [](const testing::TestParamInfo<FailureCase>& p) { return p.param.name; });

// A note at the last slot is inside the song; the failure above is only for beyond it.
TEST(ReaderFailure, NoteAtTheLastSlotIsInside)
{
    Song song;
    RecordingSink sink;
    // The note starts at tick 96, the first of slot 4, and ends at 96 + 23 = 119, the last tick of
    // that slot. One tick more would be slot 5 and outside a song of length 4.
    Bytes bytes = withMusic([](MidiTrack& t) { t.noteOn(4 * 24, 0, 60).noteOff(23, 0, 60).endOfTrack(); }).bytes();
    ASSERT_TRUE(loadNotes(song, bytes, sink, false, 4));
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{4, 0x90, 60, 23}}));
}

// Every prefix of a good file is refused: a truncated chunk or event is a run-time
// failure; a prefix that ends exactly where a chunk should start reports that chunk missing.
TEST(ReaderFailure, EveryTruncationIsRefused)
{
    for (bool asKar : {false, true}) {
        // The same music is tried in both layouts, since a karaoke read has more chunks to pass
        // before the music and so more places where a cut can fall.
        MidiBuilder b = goodFile();
        if (asKar) // two more chunks in front of the music
            b = MidiBuilder().addTrack(conductorTrack()).addTrack(conductorTrack()).addTrack(goodFile().track(1)).addTrack(
                goodFile().track(1)).addTrack(goodFile().track(2));
        Bytes bytes = b.bytes();
        // The loop stops one short of the full size, which is the complete file and would be read.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // A new song and sink for each prefix keep messages and tracks of one attempt out of
            // the next.
            Song song;
            RecordingSink sink;
            bool read = false;
            try {
                read = loadNotes(song, cut(bytes, n), sink, asKar, 10000);
            } catch (const RuntimeFailure&) {
                // A prefix refused by exception must not have shown a message first; the two kinds
                // of refusal exclude each other.
                EXPECT_TRUE(sink.shown.empty());
                continue;
            }
            // Without an exception the reader must have returned false. The empty prefix, for
            // example, ends here with the message about the missing header.
            EXPECT_FALSE(read) << "prefix of " << n << " bytes was read";
            // Exactly one message is required, and the test stops otherwise, because the next line
            // reads the first entry.
            ASSERT_EQ(sink.shown.size(), 1u) << n;
            // The common beginning fits the header, track 0 and later tracks alike, so the check
            // need not know which chunk the cut removed.
            EXPECT_TRUE(sink.shown[0].text.starts_with("Missing MIDI ")) << n << ": " << sink.shown[0].text;
        }
    }
}

} // namespace
} // namespace tw::test
