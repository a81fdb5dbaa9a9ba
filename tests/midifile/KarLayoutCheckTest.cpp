// Which karaoke files keep the standard layout's reading, and what a converted load does
// beyond its lyrics: the track limit, the tool's report, stale events to leave out.
#include "KarLayoutFixtures.h"

#include "midifile/KarLayout.h"
#include "support/MiniJson.h"
#include "support/Process.h"

#include <fstream>
#include <functional>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

Bytes readBytes(const fs::path& path)
{
    // A file that cannot be opened reads as empty Bytes without an error, so a comparison with the
    // expected bytes is what reports it.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

using Events = std::function<void(MidiTrack&)>;

// Leaves a track with nothing but the end-of-track event that fileWith adds.
void none(MidiTrack&) {}

// A conductor track, the two tracks under test, and a music track.
Bytes fileWith(const Events& second, const Events& third)
{
    // Both callbacks write events only: the end of track is added here after each, so a callback
    // must not add its own. Each track is finished before the next one is added.
    MidiBuilder b(1, 96);
    b.addTrack(conductorTrack());
    MidiTrack& s = b.addTrack();
    second(s);
    s.endOfTrack();
    MidiTrack& t = b.addTrack();
    third(t);
    t.endOfTrack();
    b.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
    return b.bytes();
}

// The file is a function, so its bytes are built when the test runs, and a case can put together
// malformed chunks as easily as whole ones.
struct LayoutCheckCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::function<Bytes()> file;
    FileLayout layout;
};

// GoogleTest prints a failing parameter with this, showing the case's name instead of the bytes of
// the struct.
std::ostream& operator<<(std::ostream& os, const LayoutCheckCase& c) { return os << c.name; }

// The first five cases carry one mark in one of the two tracks and leave the other empty: a single
// mark is enough for the standard layout.
const std::vector<LayoutCheckCase> kCheckCases = {
    {"FileKindLineInTheSecond", [] { return fileWith([](MidiTrack& t) { t.text(0, "@KMIDI KARAOKE FILE"); }, none); },
        FileLayout::Standard},
    {"FileKindTagAnywhereInTheText", [] { return fileWith([](MidiTrack& t) { t.text(0, "kind: @K"); }, none); },
        FileLayout::Standard},
    {"SecondNamedSoftKaraoke", [] { return fileWith([](MidiTrack& t) { t.trackName(0, "Soft Karaoke"); }, none); },
        FileLayout::Standard},
    {"ThirdNamedWords", [] { return fileWith(none, [](MidiTrack& t) { t.trackName(0, "Words"); }); },
        FileLayout::Standard},
    {"LanguageLineInTheThird", [] { return fileWith(none, [](MidiTrack& t) { t.text(0, "@LENGL"); }); },
        FileLayout::Standard},
    {"NoteOnOfVelocity0DoesNotSound",
        [] {
            // A note-on of velocity 0 is a note-off in MIDI, so both tracks hold note events and
            // yet neither sounds.
            return fileWith([](MidiTrack& t) { t.text(0, "@KMIDI KARAOKE FILE").noteOn(0, 0, 60, 0); },
                [](MidiTrack& t) { t.noteOn(0, 0, 60, 0).noteOff(0, 0, 60); });
        },
        FileLayout::Standard},
    {"NoMarks",
        [] {
            return fileWith([](MidiTrack& t) { t.trackName(0, "Info").text(0, "@IWritten by"); },
                [](MidiTrack& t) { t.trackName(0, "Lyrics").text(0, "la"); });
        },
        FileLayout::Converted},
    {"NamesAreCaseSensitive",
        [] {
            return fileWith([](MidiTrack& t) { t.trackName(0, "soft karaoke"); },
                [](MidiTrack& t) { t.trackName(0, "WORDS"); });
        },
        FileLayout::Converted},
    {"MarksInTheWrongTracks",
        [] {
            // These are marks that count in the cases above, with the two tracks exchanged.
            return fileWith([](MidiTrack& t) { t.trackName(0, "Words").text(0, "@LENGL"); },
                [](MidiTrack& t) { t.trackName(0, "Soft Karaoke").text(0, "@KMIDI KARAOKE FILE"); });
        },
        FileLayout::Converted},
    {"FileKindAsALyricEventIsNotTheLine",
        [] { return fileWith([](MidiTrack& t) { t.lyric(0, "@KMIDI KARAOKE FILE"); }, none); },
        FileLayout::Converted},
    {"SecondSounds",
        [] {
            // Both tracks are marked here, and one sounding note in the second still outweighs the
            // marks.
            return fileWith([](MidiTrack& t) { t.text(0, "@KMIDI KARAOKE FILE").noteOn(0, 0, 60); },
                [](MidiTrack& t) { t.trackName(0, "Words"); });
        },
        FileLayout::Converted},
    {"ThirdSoundsUnderRunningStatus",
        [] {
            // The velocity-0 note-on is silent but leaves its status in force, so the pair 62, 50
            // is a note-on of velocity 50 and does sound. A check that looked only at events with
            // a status byte of their own would miss it.
            return fileWith([](MidiTrack& t) { t.trackName(0, "Soft Karaoke"); },
                [](MidiTrack& t) { t.trackName(0, "Words").noteOn(0, 0, 60, 0).running(10, {62, 50}); });
        },
        FileLayout::Converted},
    {"OnlyTwoTrackChunks",
        [] {
            // Without a conductor track the marks sit in the first and second chunks, and there is
            // no third chunk to look at.
            MidiBuilder b(1, 96);
            b.addTrack().text(0, "@KMIDI KARAOKE FILE").endOfTrack();
            b.addTrack().trackName(0, "Words").noteOn(0, 0, 60).endOfTrack();
            return b.bytes();
        },
        FileLayout::Converted},
    // Files the check cannot read are left to the standard readers, which name the fault.
    {"NoHeader", [] { return Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}; }, FileLayout::Standard},
    {"ThirdChunkCutShort",
        [] {
            // The last event has its delta time, status and key but no velocity. The second track
            // sounds, which makes a readable file Converted, so Standard here can only come from
            // the failure to read.
            MidiBuilder cut(1, 96);
            cut.addTrack(conductorTrack());
            cut.addTrack().noteOn(0, 0, 60).endOfTrack();
            cut.addTrack().raw({0x00, 0x90, 60});
            return cut.bytes();
        },
        FileLayout::Standard},
};

class KarLayoutCheck : public testing::TestWithParam<LayoutCheckCase> {};

TEST_P(KarLayoutCheck, FindsTheLayout)
{
    Bytes bytes = GetParam().file();
    MemorySource source(bytes);
    EXPECT_EQ(FindKarLayout(source), GetParam().layout);

    Song song;
    // Starts as false so that a true value below must have been set by chooseKarLayout.
    song.SourceIsKar = false;
    EXPECT_EQ(chooseKarLayout(song, source), GetParam().layout);
    EXPECT_EQ(song.SourceIsKar, GetParam().layout == FileLayout::Standard);
}

INSTANTIATE_TEST_SUITE_P(Cases, KarLayoutCheck, testing::ValuesIn(kCheckCases),
    [](const testing::TestParamInfo<LayoutCheckCase>& p) { return p.param.name; });

// A MIDI file loaded as karaoke: what Load MID File reads, every one of its tracks, and
// the save that Load MID File's song would give, since nothing is marked to go.
TEST(KarLayoutLoad, AMidiFileOfManyTracksLoadsAsItWouldAsMidi)
{
    TempDir dir;
    MidiBuilder midi = smallMidi(19); // 20 chunks
    fs::path path = midi.writeTo(dir / "big.kar");

    Song asKar, asMidi;
    RecordingSink sink;
    LoadResult kar = loadSong(asKar, path.string(), true, sink);
    ASSERT_TRUE(kar.ok) << kar.failure;
    ASSERT_TRUE(loadSong(asMidi, path.string(), false, sink).ok);
    EXPECT_EQ(kar.layout, FileLayout::Converted);
    EXPECT_EQ(asKar.TrackCount, 19);
    EXPECT_EQ(asKar.TrackVisibility(19), kTrackShown);
    // Track 20 is one past the last, asked for through a const Song so that only the const
    // overload can answer.
    EXPECT_EQ(std::as_const(asKar).TrackVisibility(20), kTrackAbsent);
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(notesOf(asKar, i), notesOf(asMidi, i)) << "track " << i;
    EXPECT_TRUE(asKar.Lyrics().nonEmpty().empty());
    EXPECT_TRUE(asKar.DroppedEvents.empty());

    // Both builds get the same file bytes and the same song length, so a difference between them
    // could only come from the two songs.
    Bytes fromKar = BuildKar(asKar, midi.bytes(), kar.songLength, sink);
    EXPECT_EQ(fromKar, BuildKar(asMidi, midi.bytes(), kar.songLength, sink));
    // The 20 track chunks of the file plus the new information and words tracks.
    EXPECT_EQ(headerTrackCount(fromKar), 22);
    EXPECT_TRUE(sink.shown.empty());
}

// A converted file's events to leave out name bytes of that file: a load of another file
// forgets them, and a file changed on disk since the load is not saved from.
TEST(KarLayoutLoad, EventsToLeaveOutBelongToTheLoadedFile)
{
    TempDir dir;
    MidiBuilder kar(1, 96);
    // With two chunks and notes in the second, this is a converted file, and its three texts are
    // the three dropped events counted below.
    kar.addTrack().text(0, "@KMIDI KARAOKE FILE").text(0, "Hel").text(24, "lo").endOfTrack();
    kar.addTrack().noteOn(0, 0, 60).noteOff(48, 0, 60).endOfTrack();
    fs::path path = kar.writeTo(dir / "song.kar");

    Song song;
    RecordingSink sink;
    LoadResult loaded = loadSong(song, path.string(), true, sink);
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    EXPECT_EQ(loaded.layout, FileLayout::Converted);
    EXPECT_EQ(song.DroppedEvents.size(), 3u);

    // The same chunks, with other events where the texts were.
    MidiBuilder changed(1, 96);
    // Three tempo events stand where the three texts stood, so the number of chunks and of events
    // agrees with the load and only the events themselves tell that the file has changed.
    changed.addTrack().tempo(0, 500000).tempo(0, 400000).tempo(0, 300000).endOfTrack();
    changed.addTrack().noteOn(0, 0, 60).noteOff(48, 0, 60).endOfTrack();
    changed.writeTo(path);
    // Known contents in the target show whether the refused save touched it: they must read back
    // the same after the exception.
    Bytes target = {'o', 'l', 'd'};
    writeFile(dir / "target.kar", target);
    EXPECT_THROW(WriteKar(song, (dir / "target.kar").string(), loaded.songLength, sink), RuntimeFailure);
    EXPECT_EQ(readBytes(dir / "target.kar"), target);

    // The copy brings the three dropped events along, so the load that follows has something to
    // forget.
    Song other = song;
    ASSERT_TRUE(loadSong(other, path.string(), false, sink).ok);
    EXPECT_TRUE(other.DroppedEvents.empty());
    EXPECT_TRUE(sink.shown.empty());
}

// The command-line tool reports the layout a karaoke load found.
TEST(KarLayoutLoad, DumpReportsTheLayout)
{
    TempDir dir;
    MidiBuilder kar(1, 96);
    // The @K and @T lines are tags and not lyrics, which leaves two lyrics for the dump to list.
    kar.addTrack().text(0, "@KMIDI KARAOKE FILE").text(0, "@TTitle").text(0, "\\Hel").text(24, "lo").endOfTrack();
    kar.addTrack().noteOn(0, 0, 60).noteOff(48, 0, 60).endOfTrack();
    fs::path converted = kar.writeTo(dir / "converted.kar");
    // This file has no karaoke marks, and one like it loaded as karaoke is Converted, as the test
    // of many tracks shows; as a .mid file it must be reported as standard.
    fs::path standard = smallMidi(1).writeTo(dir / "plain.mid");

    const fs::path tool = fs::path(TW_BINARY_DIR) / "app" / "tunewright-kar";
    // Stops the test with a clear message when the tool has not been built, before an attempt to
    // run it.
    ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
    auto dump = [&](const fs::path& file) {
        ProcessResult r = runProcess({tool.string(), "dump", file.string()});
        // An ASSERT cannot be used in a lambda that returns a value, so after a failed run the
        // tool's error output is reported and parsing still goes ahead.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Json::parse(r.out);
    };
    Json d = dump(converted);
    EXPECT_EQ(d["layout"].string(), "converted");
    EXPECT_FALSE(d["sourceIsKar"].boolean());
    EXPECT_EQ(d["songInfo"][0].string(), "Title");
    EXPECT_EQ(d["lyrics"].size(), 2u);
    EXPECT_EQ(dump(standard)["layout"].string(), "standard");
}

} // namespace
} // namespace tw::test
