// Real-world MIDI files written by other programs (two Debian packages of game music, and
// the format-0 examples of an accompaniment generator's package): every one loads, and its
// notes and length agree with python3-mido's reading of it.
#include "WriterFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Checks the reader and the writer against mido, on MIDI files that packages put on the machine.
// The parameterized test takes a folder, computes each file's length first, reads the notes with
// it, and compares length, division, track count and notes per track. The second test sends
// format-0 files through loadSong, which splits them into a track per channel, saves each with
// WriteKar and counts the notes mido finds in the result. A folder or file that is not there fails
// the test instead of skipping it.
const char* const kFolders[] = {"/usr/share/planetblupi/music", "/usr/share/games/openttd/baseset/openmsx"};

// Looks at the folder itself, not its subfolders. The iterator throws for a folder that does not
// exist, so the caller checks that first.
std::vector<fs::path> midiFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        std::string ext = e.path().extension().string();
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char above 0x7F can have.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (e.is_regular_file() && ext == ".mid")
            files.push_back(e.path());
    }
    // A directory is iterated in no specified order; sorting gives the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

class RealFiles : public testing::TestWithParam<const char*> {};

TEST_P(RealFiles, EveryFileLoadsAsMidoReadsIt)
{
    // scripts/install-deps installs both packages; `make test` runs it first.
    ASSERT_TRUE(fs::is_directory(GetParam())) << GetParam() << " is missing: run scripts/install-deps";
    std::vector<fs::path> files = midiFilesIn(GetParam());
    ASSERT_FALSE(files.empty());
    std::vector<MidoFile> mido = readWithMido(files);
    // Results are paired with files by index, so a missing one must stop the test before the loop.
    ASSERT_EQ(mido.size(), files.size());

    for (std::size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(files[f].string());
        const MidoFile& other = mido[f];
        ASSERT_EQ(other.error, "");
        const std::string path = files[f].string();

        FileSource forLength(path);
        Slot songLength = ComputeSongLength(forLength);
        std::int64_t lastTick = 0;
        for (const MidoTrack& t : other.tracks)
            lastTick = std::max(lastTick, t.endTick);
        // A slot is a quarter of a beat. Multiplying before dividing matters when the division is
        // no multiple of 4: at 90, tick 990 is 990 * 4 / 90 = slot 44, while 990 / (90 / 4) would
        // give 45.
        EXPECT_EQ(songLength, lastTick * 4 / other.ticksPerBeat);

        Song song;
        song.Lyrics().recreate(songLength, song.Division);
        RecordingSink sink;
        FileSource file(path);
        bool read = ReadMidiNotes(song, path, file, songLength, sink);
        if (other.type != 1) {
            // None of the packaged files is of another format today; should one appear,
            // it must be refused with the message, not read.
            EXPECT_FALSE(read);
            EXPECT_EQ(sink.shown, (std::vector<ShownMessage>{{"Tunewright Creator",
                                      "This is not a Type 1 MIDI file.  Please convert the file into a Type 1 MIDI file.",
                                      MessageIcon::Exclamation}}));
            continue;
        }
        ASSERT_TRUE(read) << testing::PrintToString(sink.shown);
        EXPECT_TRUE(sink.shown.empty());
        EXPECT_EQ(song.Division, other.ticksPerBeat);
        // The first chunk is not counted as a music track. Song tracks are numbered from 1, so
        // track i is also index i in mido's list, whose index 0 is that first chunk.
        ASSERT_EQ(song.TrackCount, static_cast<int>(other.tracks.size()) - 1);
        for (int i = 1; i <= song.TrackCount; ++i) {
            const TrackRec& track = song.Tracks(i);
            EXPECT_EQ(static_cast<std::int64_t>(track.noteCount()), other.tracks[static_cast<std::size_t>(i)].notes)
                << "track " << i;
            track.forEachSlot([&](Slot, std::span<const NoteRec> notes) {
                // The mask drops the channel: 0x92 and 0x90 both pass, a stored note-off (0x80)
                // would not.
                for (const NoteRec& n : notes)
                    EXPECT_EQ(n.Status & 0xF0, 0x90);
            });
        }
    }
}

// The package's examples of MIDI files to include are of format 0 (the only such files
// found in Debian's MIDI packages); scripts/install-deps installs it.
const char* const kFormat0Files[] = {
    "/usr/share/doc/mma/examples/midi-inc/drum.mid",
    "/usr/share/doc/mma/examples/midi-inc/rec1.mid",
};

TEST(RealFormat0Files, EachChannelLoadsAsATrackAndSavesWithEveryNote)
{
    TempDir dir;
    // One sink serves both files, so the check after the loop covers the messages of every load
    // and save.
    RecordingSink sink;
    WrittenFiles written;
    for (const char* path : kFormat0Files) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(fs::exists(path)) << "run scripts/install-deps";
        MidoFile other = readWithMido(fs::path(path));
        ASSERT_EQ(other.error, "");
        ASSERT_EQ(other.type, 0);
        // Ordered by channel, which the loop over the tracks relies on: with channels 3 and 9,
        // track 1 must hold channel 3 and track 2 channel 9.
        std::map<int, std::int64_t> notesByChannel;
        // A note-on with velocity 0 is a note-off in MIDI and is not counted.
        for (const MidoEvent& e : other.tracks.at(0).events)
            if (e.text.starts_with("note_on") && !contains(e.text, "velocity=0 "))
                ++notesByChannel[e.channel];

        Song song;
        LoadResult loaded = loadSong(song, path, false, sink);
        ASSERT_TRUE(loaded.ok) << loaded.failure;
        EXPECT_EQ(loaded.layout, FileLayout::Split);
        ASSERT_EQ(song.TrackCount, static_cast<int>(notesByChannel.size()));
        int track = 1;
        for (const auto& [channel, notes] : notesByChannel) {
            EXPECT_EQ(static_cast<std::int64_t>(song.Tracks(track).noteCount()), notes) << "channel " << channel;
            ++track;
        }
        EXPECT_EQ(loaded.songLength, other.tracks[0].endTick * 4 / other.ticksPerBeat);

        fs::path target = dir / (fs::path(path).stem().string() + ".kar");
        WriteKar(song, target.string(), loaded.songLength, sink);
        MidoFile saved = readWithMido(target);
        ASSERT_EQ(saved.error, "");
        // Only the totals are compared, so the check does not depend on which chunks of the saved
        // file hold the notes.
        std::int64_t savedNotes = 0;
        for (const MidoTrack& t : saved.tracks)
            savedNotes += t.notes;
        std::int64_t allNotes = 0;
        for (const auto& [channel, notes] : notesByChannel)
            allNotes += notes;
        EXPECT_EQ(savedNotes, allNotes);
        std::ifstream in(target, std::ios::binary);
        written.add(Bytes(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_TRUE(sink.shown.empty()) << testing::PrintToString(sink.shown);
    written.checkWithMido();
}

// Test names may hold only letters, digits and underscores, so the paths cannot serve. The names
// follow the order of kFolders; a third folder would get "OpenMsx" a second time, and gtest
// rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Packages, RealFiles, testing::ValuesIn(kFolders),
    [](const testing::TestParamInfo<const char*>& p) { return p.index == 0 ? "PlanetBlupi" : "OpenMsx"; });

} // namespace
} // namespace tw::test
