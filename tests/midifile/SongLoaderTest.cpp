// The load steps shared by the window, the tool, the benchmarks and the fuzzers: what they
// reset, and the messages a failed load shows, in order.
#include "WriterFixtures.h"

#include "model/Texts.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Writes small MIDI files to a temporary directory, loads them with loadSong and checks the
// result's flags, the song's fields and the messages the sink recorded. A failed load ends with
// the message built here, after a reader's message if there was one. In the cases here the
// result's failure text is filled just when no reader message explains the failure. Even then the
// song holds the path that was tried and a lyric list one longer than the reported song length. A
// last table checks which file names count as karaoke.
ShownMessage loadFailedMessage(const std::string& name)
{
    return {"Tunewright Creator", "An error has occured while loading " + name + ".", MessageIcon::Exclamation};
}

TEST(SongLoader, AGoodLoadResetsTheSongAndReadsIt)
{
    TempDir dir;
    fs::path path = dir / "song.mid";
    smallMidi(2).writeTo(path);

    Song song;
    // The fields set from here on differ from what a fresh load should leave, so one that is not
    // reset shows up below. The visibility list has three hidden entries although the file has two
    // music tracks, which tests both its length and its values.
    song.FileInfo1 = "old";
    song.SongInfo3 = "old";
    song.TargetPath = "old.kar";
    song.SourceIsKar = true;
    song.Current() = 9;
    song.TrackVisibilityList = {kTrackHidden, kTrackHidden, kTrackHidden};
    song.OctaveShift = 1;
    RecordingSink sink;
    LoadResult result = loadSong(song, path.string(), false, sink);

    // textRead stays false because this is not a karaoke load.
    EXPECT_TRUE(result.ok && result.playerOpened && result.notesRead && !result.textRead);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.songLength, 4); // note-off at tick 96 with Division 96
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(song.FileInfo1, "");
    EXPECT_EQ(song.SongInfo3, "");
    EXPECT_EQ(song.TargetPath, "");
    EXPECT_FALSE(song.SourceIsKar);
    EXPECT_EQ(song.SourcePath, path.string());
    EXPECT_EQ(song.Current(), 0);
    // Slots 0 to 4, one more than the song length.
    EXPECT_EQ(song.Lyrics().size(), 5);
    EXPECT_EQ(song.TrackCount, 2);
    EXPECT_EQ(song.TrackVisibilityList, (std::vector<int>{kTrackShown, kTrackShown}));
    EXPECT_EQ(song.OctaveShift, 1); // a load leaves the transposition alone
}

struct FailedLoadCase {
    const char* name;
    bool kar;
    Bytes file;
    std::vector<std::string> readerMessages; // shown before the load's own message
    // True when the reason is expected in result.failure, and no reader message is shown.
    bool runTimeFailure;
};

TEST(SongLoader, AFailedLoadShowsTheReadersMessageThenItsOwn)
{
    MidiBuilder format0 = smallMidi(1);
    format0.format(0);
    MidiBuilder noHeader = smallMidi(1);
    noHeader.headerTag("RIFF");
    // A missing chunk is named, however far the tracks before it reach.
    MidiBuilder missingTrack2(1, 96);
    missingTrack2.addTrack().endOfTrack();
    // The note-off at tick 23 still lies in slot 0, as 23 * 4 / 96 rounds down to 0. The case
    // built from smallMidi(2) covers a first track that reaches slot 4.
    missingTrack2.addTrack().noteOn(0, 0, 60).noteOff(23, 0, 60).endOfTrack();
    missingTrack2.addTrack().noteOn(0, 0, 62).endOfTrack().tag("XXXX");
    MidiBuilder missingAfterNotes = smallMidi(2);
    // Chunk 2 is the second music track, since chunk 0 is not counted; the message therefore names
    // track 2.
    missingAfterNotes.track(2).tag("XXXX");
    Bytes truncated = smallMidi(2).bytes();
    // Keeps the 14-byte header chunk, the 8 bytes of the first track's tag and length, and two
    // bytes of its events.
    truncated.resize(14 + 8 + 2);
    // The note reader skips the information track by its length; the text reader walks
    // it and finds no track right after its end-of-track event.
    MidiBuilder textFault(1, 96);
    textFault.addTrack().endOfTrack();
    // The two zero bytes lie where the text reader expects the next chunk's tag, so it reports
    // track 2 although the lyric chunk does follow.
    textFault.addTrack().text(0, "@KMIDI KARAOKE FILE").text(0, "@Iinfo").endOfTrack().raw({0x00, 0x00});
    textFault.addTrack().text(0, "lyric").endOfTrack();
    textFault.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
    // A karaoke file of the standard layout without a music track. (A file whose second or
    // third chunk is not a karaoke track loads as music: see KarLayoutCheckTest.)
    MidiBuilder noMusic(1, 96);
    noMusic.addTrack().endOfTrack();
    noMusic.addTrack().text(0, "@KMIDI KARAOKE FILE").endOfTrack();
    // These three chunks are the ones a karaoke load leaves out of the music, so no music track
    // remains.
    noMusic.addTrack().trackName(0, "Words").text(192, "late").endOfTrack();

    const FailedLoadCase cases[] = {
        {"no header", false, noHeader.bytes(),
            {"Missing MIDI Header Track in DIR/SONG.  It is not a valid MIDI file."}, false},
        {"format 0", false, format0.bytes(),
            {"This is not a Type 1 MIDI file.  Please convert the file into a Type 1 MIDI file."}, false},
        {"second music track missing", false, missingTrack2.bytes(),
            {"Missing MIDI Track 2 in DIR/SONG.  It is not a valid MIDI file."}, false},
        {"second music track missing after a note beyond slot 0", false, missingAfterNotes.bytes(),
            {"Missing MIDI Track 2 in DIR/SONG.  It is not a valid MIDI file."}, false},
        {"karaoke text after an information track with extra bytes", true, textFault.bytes(),
            {"Missing MIDI Track 2 in DIR/SONG.  It is not a valid Karaoke file."}, false},
        {"file cut inside its first track", false, truncated, {}, true},
        {"karaoke load of a file with no music track", true, noMusic.bytes(), {}, true},
    };
    for (const FailedLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path path = dir / "song";
        writeFile(path, c.file);
        Song song;
        RecordingSink sink;
        LoadResult result = loadSong(song, path.string(), c.kar, sink);

        std::vector<ShownMessage> expected;
        // Reader messages give the path in upper case, while the load's own message gives it as
        // passed in. The directory is known only at run time, so the table writes DIR/SONG and it
        // is filled in here.
        std::string upperDir = texts::upperPath(dir.path().string());
        // Taken by value because the placeholder is replaced in the copy; a message without one,
        // such as that for format 0, stays as it is.
        for (std::string text : c.readerMessages) {
            if (std::size_t at = text.find("DIR/SONG"); at != std::string::npos)
                text.replace(at, 8, upperDir + "/SONG");
            expected.push_back({"Tunewright Creator", text, MessageIcon::Exclamation});
        }
        expected.push_back(loadFailedMessage(path.string()));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(sink.shown, expected);
        // Compares as booleans, so the wording of the failure is not fixed but its presence or
        // absence is.
        EXPECT_EQ(!result.failure.empty(), c.runTimeFailure) << result.failure;
        EXPECT_EQ(song.SourcePath, path.string());
        EXPECT_EQ(song.Lyrics().size(), result.songLength + 1) << "the arrays have the length the load reports";
    }
}

TEST(SongLoader, AFileThatCannotBeOpenedFailsWithTheLoadMessageAlone)
{
    TempDir dir;
    // The second path is the directory itself, which exists but cannot be read as a file.
    for (const fs::path& path : {dir / "absent.mid", dir.path()}) {
        SCOPED_TRACE(path.string());
        Song song;
        RecordingSink sink;
        LoadResult result = loadSong(song, path.string(), false, sink);
        EXPECT_FALSE(result.ok || result.playerOpened || result.notesRead);
        EXPECT_EQ(sink.shown, (std::vector<ShownMessage>{loadFailedMessage(path.string())}));
        EXPECT_PRED2(contains, result.failure, path.string());
        EXPECT_EQ(song.SourcePath, path.string());
        // Slot 0 alone, the size for a song length of 0.
        EXPECT_EQ(song.Lyrics().size(), 1);
    }
}

TEST(SongLoader, KaraokeByNameIsADotKarInAnyLetterCase)
{
    // The last extension decides, so song.kar.mid is not karaoke. The dot is required, but a name
    // in front of it is not: .kar counts, kar and songkar do not.
    const std::pair<const char*, bool> cases[] = {
        {"song.kar", true}, {"SONG.KAR", true}, {"dir/x.Kar", true}, {".kar", true},
        {"song.mid", false}, {"song.kar.mid", false}, {"kar", false}, {"songkar", false}, {"", false},
    };
    for (const auto& [name, kar] : cases)
        EXPECT_EQ(hasKaraokeExtension(name), kar) << name;
}

} // namespace
} // namespace tw::test
