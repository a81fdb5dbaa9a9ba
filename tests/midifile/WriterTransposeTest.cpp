// Saving a song whose notes were transposed: the copied tracks keep every byte but the keys of
// their notes, which move by the song's NoteTranspose (the drums' and a key that would leave
// 0..127 aside), so running status and chunk lengths stay; saving again never moves them twice.
#include "WriterFixtures.h"

#include "midifile/KeptSource.h"
#include "model/NoteTranspose.h"
#include "support/SongFixtures.h"

#include <fstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// The melody's events on channel 1 with its keys written `moved` semitones up: notes under
// running status, a note-on of velocity 0, key pressure, a note-off on channel 2 that no
// note-on opened, and events whose bytes only look like keys (a controller number, a
// program, a pitch bend, a text holding a note-on's bytes).
void addMelody(MidiTrack& t, int moved)
{
    const auto key = [moved](int k) {
        const int m = k + moved;
        return static_cast<std::uint8_t>(m >= 0 && m <= 127 ? m : k);
    };
    t.trackName(0, "Melody")
        .text(0, "\x90\x3C\x40")
        .controller(0, 0, 7, 100)
        .program(0, 0, 40)
        .event(0, {0x90, key(60), 100})
        .running(0, {key(64), 100})
        .event(0, {0xA0, key(60), 30})
        .event(0, {0xE0, 0x00, 0x50})
        .event(96, {0x80, key(60), 0})
        .running(0, {key(64), 0})
        .event(0, {0x90, key(67), 90})
        .running(96, {key(67), 0})
        .event(0, {0x81, key(126), 0});
}

// Drums on channel 10, under running status too.
void addKit(MidiTrack& t)
{
    t.trackName(0, "Kit").event(0, {0x99, 36, 100}).running(48, {42, 100}).event(48, {0x89, 36, 0}).running(0, {42, 0});
}

Bytes keyedSong(int format, int moved)
{
    MidiBuilder b(format, 96);
    if (format == 0) {
        MidiTrack& only = b.addTrack().tempo(0, 500000);
        addMelody(only, moved);
        addKit(only);
        only.endOfTrack();
        return b.bytes();
    }
    b.addTrack().tempo(0, 500000).endOfTrack();
    addMelody(b.addTrack(), moved);
    b.track(1).endOfTrack();
    addKit(b.addTrack());
    b.track(2).endOfTrack();
    return b.bytes();
}

class WriterTransposeTest : public KarWriterTest {
protected:
    Song load(const Bytes& bytes, const std::string& path, bool asKar = false)
    {
        MemorySource source(bytes);
        Song song;
        loaded = loadSong(song, path, source, asKar, sink);
        EXPECT_TRUE(loaded.ok) << loaded.failure;
        return song;
    }

    LoadResult loaded;
};

// The song loaded, transposed and saved is, byte for byte, the one saved from a file whose
// keys were written moved, with its own tracks and lyrics the same. Read back, the saved file
// holds the notes the score showed.
TEST_F(WriterTransposeTest, TheCopiedTracksHaveTheirKeysMovedAndNothingElse)
{
    const struct {
        const char* name;
        int format;
        int semitones;
        bool lyricCopy; // the melody's chunk is written anew with the lyrics among its events
    } cases[] = {
        {"up", 1, 3, false},
        {"down", 1, -5, false},
        {"format 0, copied from its split image", 0, 7, false},
        {"with a lyric copy in the melody's chunk", 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepare = [&](Song& song) {
            song.Lyrics().set(0, "La");
            song.Lyrics().set(8, "la");
            song.MelodyTrack = 1;
            song.WriteLyricCopy = c.lyricCopy;
        };
        Song song = load(keyedSong(c.format, 0), "song.mid");
        prepare(song);
        transposeNotes(song, c.semitones);
        const Slot length = loaded.songLength;
        const Bytes saved = build(song, keyedSong(c.format, 0), length);

        Song moved = load(keyedSong(c.format, c.semitones), "moved.mid");
        prepare(moved);
        EXPECT_EQ(saved, build(moved, keyedSong(c.format, c.semitones), loaded.songLength));

        const Song readBack = load(saved, "saved.kar", true);
        EXPECT_EQ(pitchesOf(readBack), pitchesOf(song));
    }
    EXPECT_TRUE(sink.shown.empty());
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Saving goes on copying the tracks from the loaded file: saved elsewhere, the song keeps its
// NoteTranspose and each save writes the same keys. Saved over its own file, the file holds
// the moved notes, NoteTranspose goes back to 0, and the next save moves nothing again.
TEST_F(WriterTransposeTest, SavingTwiceNeverMovesTheKeysTwice)
{
    TempDir dir;
    writeFile(dir / "song.mid", keyedSong(1, 0));
    Song song;
    loaded = loadSong(song, (dir / "song.mid").string(), false, sink);
    ASSERT_TRUE(loaded.ok);
    transposeNotes(song, 4);
    const Bytes expected = build(song, keyedSong(1, 0), loaded.songLength);
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        WriteKar(song, (dir / "song.kar").string(), loaded.songLength, sink);
        songSavedTo(song, (dir / "song.kar").string());
        EXPECT_EQ(readBytes(dir / "song.kar"), expected);
        EXPECT_EQ(song.NoteTranspose, 4);
    }

    // Over the song's own file, by another name too: the loaded bytes kept aside go on being
    // what the song copies (its notes still lie -2 from them); with nothing kept, the saved
    // file is, and its notes are the song's.
    fs::create_symlink(dir / "song.kar", dir / "link.kar");
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "nothing kept");
        const Bytes original = readBytes(dir / "song.kar");
        loaded = loadSong(song, (dir / "song.kar").string(), true, sink);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(song.NoteTranspose, 0) << "a load reads the file's notes";
        transposeNotes(song, -2);
        const std::vector<std::vector<int>> shown = pitchesOf(song);
        std::string kept;
        for (const fs::path& target : {dir / "link.kar", dir / "song.kar"}) {
            SCOPED_TRACE(target.filename().string());
            const std::string keptNow = keep ? keepSourceBeforeSaving(song, target.string()) : std::string();
            WriteKar(song, target.string(), loaded.songLength, sink);
            songSavedTo(song, target.string(), keptNow);
            if (!keptNow.empty())
                kept = keptNow;
            EXPECT_EQ(song.NoteTranspose, keep ? -2 : 0);
            Song again;
            ASSERT_TRUE(loadSong(again, (dir / "song.kar").string(), true, sink).ok);
            EXPECT_EQ(pitchesOf(again), shown);
            written.add(readBytes(dir / "song.kar"));
        }
        if (keep) {
            ASSERT_FALSE(kept.empty()) << "the first save was over the song's own file";
            EXPECT_EQ(song.SourcePath, kept);
            EXPECT_EQ(readBytes(kept), original) << "the kept bytes are the loaded file's";
            forgetKeptSource(kept);
            EXPECT_FALSE(fs::exists(kept));
        }
        writeFile(dir / "song.kar", original);
    }
    EXPECT_TRUE(sink.shown.empty());
}

} // namespace
} // namespace tw::test
