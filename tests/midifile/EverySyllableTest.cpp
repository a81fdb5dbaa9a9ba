// Opening a karaoke or MIDI file and saving it with no change keeps every lyric and text at
// its tick: several syllables in a slot, syllables after their slot's first tick, lyric-event
// copies in music tracks, other tracks' texts, tag lines beyond the boxes, files cut short.
#include "WriterFixtures.h"
#include "model/Texts.h"
#include "support/MidoCheck.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using TickTexts = std::vector<std::pair<std::int64_t, std::string>>;

// Every text and lyric event of the file, as mido reads it, with its tick, sorted.
TickTexts allTexts(const MidoFile& file, bool withLyrics = true)
{
    TickTexts out;
    for (const MidoTrack& track : file.tracks) {
        out.insert(out.end(), track.texts.begin(), track.texts.end());
        if (withLyrics)
            out.insert(out.end(), track.lyrics.begin(), track.lyrics.end());
    }
    std::sort(out.begin(), out.end());
    return out;
}

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool holdsAll(const TickTexts& saved, const TickTexts& wanted)
{
    return std::includes(saved.begin(), saved.end(), wanted.begin(), wanted.end());
}

class EverySyllable : public ::testing::Test {
protected:
    LoadResult load(Song& song, const fs::path& path, bool asKar)
    {
        LoadResult result = loadSong(song, path.string(), asKar, sink);
        EXPECT_TRUE(result.ok) << result.failure << testing::PrintToString(sink.shown);
        return result;
    }
    MidoFile saveAndRead(const Song& song, Slot songLength, const std::string& name = "saved.kar")
    {
        WriteKar(song, (dir / name).string(), songLength, sink);
        MidoFile file = readWithMido(dir / name);
        EXPECT_EQ(file.error, "");
        return file;
    }

    TempDir dir;
    RecordingSink sink;
};

// A standard karaoke file at division 96 (a slot is 24 ticks) with a melody track.
MidiBuilder karaoke(const std::function<void(MidiTrack&)>& words, const std::function<void(MidiTrack&)>& melody,
    const std::function<void(MidiTrack&)>& info = {})
{
    MidiBuilder b(1, 96);
    b.addTrack().tempo(0, 500000).endOfTrack();
    MidiTrack& i = b.addTrack();
    i.trackName(0, "Soft Karaoke").text(0, "@KMIDI KARAOKE FILE").text(0, "@V0100").text(0, "@IFirst");
    if (info)
        info(i);
    i.endOfTrack();
    MidiTrack& w = b.addTrack();
    w.trackName(0, "Words").text(0, "@LITALIANO").text(0, "@TTitle");
    words(w);
    w.endOfTrack();
    MidiTrack& m = b.addTrack();
    m.trackName(0, "Melody");
    melody(m);
    m.endOfTrack();
    return b;
}

// Notes at 0, 12 (both in slot 0), 30 (slot 1, after its first tick) and 48.
void quickMelody(MidiTrack& m)
{
    m.noteOn(0, 0, 60).noteOff(12, 0, 60).noteOn(0, 0, 62).noteOff(18, 0, 62).noteOn(0, 0, 64).noteOff(18, 0, 64)
        .noteOn(0, 0, 65).noteOff(24, 0, 65);
}

TEST_F(EverySyllable, TwoSyllablesInASlotAndOneAfterItsFirstTickComeBackAtTheirTicks)
{
    const fs::path path = karaoke([](MidiTrack& w) { w.text(0, "\\Ain't").text(12, " noth").text(18, "ing").text(18, " but"); },
        quickMelody).writeTo(dir / "song.kar");
    Song song;
    const LoadResult loaded = load(song, path, true);
    EXPECT_EQ(song.Lyrics().events(), (LyricEvents{{0, "\\Ain't"}, {12, " noth"}, {30, "ing"}, {48, " but"}}));
    EXPECT_EQ(song.Lyrics().countIn(0), 2u);
    EXPECT_EQ(song.Lyrics()(0), "\\Ain't noth"); // the slot read as one text

    const MidoFile saved = saveAndRead(song, loaded.songLength);
    EXPECT_TRUE(holdsAll(allTexts(saved), allTexts(readWithMido(path))));
    Song back;
    load(back, dir / "saved.kar", true);
    EXPECT_EQ(back.Lyrics().events(), song.Lyrics().events());
    EXPECT_EQ(back.LanguageLine, "@LITALIANO"); // the file's own language line stays
}

// The melody track's lyric events copy the words for players that read only those: saving
// writes them again from the edited lyrics, at the lyrics' ticks, and keeps its other events.
TEST_F(EverySyllable, ALyricEventCopyInTheMelodyTrackFollowsTheEdits)
{
    const fs::path path = karaoke([](MidiTrack& w) { w.text(0, "\\Hel").text(30, "lo").text(18, "/world"); },
        [](MidiTrack& m) {
            m.lyric(0, "Hel").noteOn(0, 0, 60).noteOff(24, 0, 60).noteOn(6, 0, 62).lyric(0, "lo\r").noteOff(12, 0, 62)
                .noteOn(6, 0, 64).lyric(0, "world").noteOff(24, 0, 64);
        }).writeTo(dir / "copy.kar");
    Song song;
    const LoadResult loaded = load(song, path, true);
    EXPECT_EQ(song.LyricCopyChunk, 4);
    EXPECT_TRUE(song.WriteLyricCopy);
    song.Lyrics().set(1, "LO");

    const MidoFile before = readWithMido(path);
    const MidoFile saved = saveAndRead(song, loaded.songLength);
    ASSERT_EQ(saved.tracks.size(), 4u);
    EXPECT_EQ(saved.tracks[3].lyrics, (TickTexts{{0, "Hel"}, {30, "LO\r"}, {48, "world"}}));
    EXPECT_EQ(saved.tracks[3].notes, before.tracks[3].notes);
    auto noLyrics = [](const MidoTrack& t) {
        std::vector<MidoEvent> events;
        std::copy_if(t.events.begin(), t.events.end(), std::back_inserter(events),
            [](const MidoEvent& e) { return e.text.find("lyrics") == std::string::npos; });
        return events;
    };
    EXPECT_EQ(noLyrics(saved.tracks[3]), noLyrics(before.tracks[3]));

    // Without the option the copy is not written.
    song.WriteLyricCopy = false;
    EXPECT_TRUE(saveAndRead(song, loaded.songLength, "plain.kar").tracks[3].lyrics.empty());
}

// A lyric without letters (a sign, a control byte) is copied once, and saving the saved file
// again gives the same bytes: the load knows the copy's events for what they are.
TEST_F(EverySyllable, ALyricWithoutLettersIsCopiedOnceOnEverySave)
{
    const fs::path path = karaoke([](MidiTrack& w) { w.text(0, "\\Hel").text(24, "!!").text(24, "/\x01\x02").text(24, "/end"); },
        quickMelody).writeTo(dir / "signs.kar");
    Song song;
    LoadResult loaded = load(song, path, true);
    song.WriteLyricCopy = true;
    WriteKar(song, (dir / "once.kar").string(), loaded.songLength, sink);
    const MidoFile once = readWithMido(dir / "once.kar");
    ASSERT_EQ(once.tracks.size(), 4u);
    EXPECT_EQ(once.tracks[3].lyrics, (TickTexts{{0, "Hel"}, {24, "!!\r"}, {48, "\x01\x02\r"}, {72, "end"}}));

    Song again;
    loaded = load(again, dir / "once.kar", true);
    EXPECT_TRUE(again.WriteLyricCopy);
    WriteKar(again, (dir / "twice.kar").string(), loaded.songLength, sink);
    EXPECT_EQ(readFile(dir / "twice.kar"), readFile(dir / "once.kar"));
}

// The track that holds the file's lyric events is the one sung, whatever its name.
TEST_F(EverySyllable, TheTrackHoldingTheLyricEventsIsTheMelody)
{
    MidiBuilder b = karaoke([](MidiTrack& w) { w.text(0, "\\Hel").text(24, "lo").text(24, "/world"); },
        [](MidiTrack& m) {
            m.noteOn(0, 0, 60).noteOff(24, 0, 60).noteOn(0, 0, 62).noteOff(24, 0, 62).noteOn(0, 0, 64).noteOff(24, 0, 64);
        });
    MidiTrack& tune = b.addTrack();
    tune.trackName(0, "Track 5")
        .lyric(0, "Hel").noteOn(0, 1, 67).noteOff(24, 1, 67)
        .lyric(0, "lo").noteOn(0, 1, 69).noteOff(24, 1, 69)
        .lyric(0, "world").noteOn(0, 1, 71).noteOff(24, 1, 71)
        .endOfTrack();
    Song song;
    load(song, b.writeTo(dir / "copy5.kar"), true);
    EXPECT_EQ(song.LyricCopyChunk, 5);
    EXPECT_EQ(song.MelodyTrack, 2);
    EXPECT_EQ(song.MelodyGuessReason, MelodyReason::HoldsLyrics);
}

// Texts that are not the shown lyrics stay in their tracks at their ticks; tag lines beyond
// the boxes come back in order.
TEST_F(EverySyllable, BackingVocalsAndTagLinesBeyondTheBoxesAreKept)
{
    MidiBuilder b = karaoke(
        [](MidiTrack& w) {
            w.text(0, "@TSecond").text(0, "@TThird").text(0, "@TFourth").text(0, "@WWritten by someone").text(0, "\\La")
                .text(24, "la");
        },
        quickMelody, [](MidiTrack& i) { i.text(0, "@ISecond").text(0, "@IThird").text(0, "A remark"); });
    b.addTrack().trackName(0, "Backing").noteOn(0, 1, 55).lyric(24, "(ooh)").text(24, "cue").noteOff(24, 1, 55)
        .endOfTrack();
    const fs::path path = b.writeTo(dir / "tags.kar");
    Song song;
    const LoadResult loaded = load(song, path, true);
    EXPECT_EQ(song.FileInfo2, "Second");
    EXPECT_EQ(song.SongInfo3, "Third");
    EXPECT_EQ(song.LyricCopyChunk, 0);

    const MidoFile saved = saveAndRead(song, loaded.songLength);
    EXPECT_TRUE(holdsAll(allTexts(saved), allTexts(readWithMido(path))));
    EXPECT_EQ(saved.tracks[4].lyrics, (TickTexts{{24, "(ooh)"}}));
    EXPECT_EQ(saved.tracks[4].texts, (TickTexts{{48, "cue"}}));
    Song back;
    load(back, dir / "saved.kar", true);
    EXPECT_EQ(back.InfoExtras, song.InfoExtras);
    EXPECT_EQ(back.WordsExtras, song.WordsExtras);
}

// A file cut inside its last track opens with what came before the cut, and saves whole.
TEST_F(EverySyllable, AFileCutInItsLastTrackOpensAndSaves)
{
    MidiBuilder b(1, 96);
    b.addTrack().tempo(0, 500000).endOfTrack();
    b.addTrack().trackName(0, "Tune").lyric(0, "One").noteOn(0, 0, 60).noteOff(24, 0, 60).lyric(0, "two")
        .noteOn(0, 0, 62).noteOff(24, 0, 62).noteOn(0, 0, 64).noteOff(24, 0, 64).endOfTrack();
    Bytes bytes = b.bytes();
    bytes.resize(bytes.size() - 6); // the last note-off and the end of track are gone
    writeFile(dir / "cut.mid", bytes);

    Song song;
    const LoadResult loaded = load(song, dir / "cut.mid", false);
    EXPECT_EQ(loaded.cutShortAt, bytes.size());
    EXPECT_EQ(loaded.cutChunkEnd, bytes.size() + 6);
    EXPECT_EQ(texts::cutShortNotice(loaded.cutShortAt, loaded.cutChunkEnd),
        "The file is cut short at byte " + std::to_string(bytes.size()) + " of " + std::to_string(bytes.size() + 6) +
            "; the song holds what came before the cut.");
    EXPECT_EQ(song.Lyrics().events(), (LyricEvents{{0, "One"}, {24, "two"}}));
    EXPECT_EQ(song.CutShort.chunk, 2);

    const MidoFile saved = saveAndRead(song, loaded.songLength);
    ASSERT_EQ(saved.tracks.size(), 4u);
    EXPECT_EQ(saved.tracks[3].notes, 3);
    Song back;
    load(back, dir / "saved.kar", true);
    EXPECT_EQ(back.Lyrics().events(), song.Lyrics().events());

    // Cut just after a lyric the load takes out of its track: the track ends where it was.
    Bytes afterLyric = b.bytes();
    const auto two = std::search(afterLyric.begin(), afterLyric.end(), std::begin("two"), std::end("two") - 1);
    afterLyric.resize(static_cast<std::size_t>(two - afterLyric.begin()) + 3);
    writeFile(dir / "cut2.mid", afterLyric);
    Song lyricLast;
    const LoadResult loaded2 = load(lyricLast, dir / "cut2.mid", false);
    EXPECT_EQ(lyricLast.Lyrics().events(), (LyricEvents{{0, "One"}, {24, "two"}}));
    const MidoFile saved2 = saveAndRead(lyricLast, loaded2.songLength, "saved2.kar");
    ASSERT_EQ(saved2.tracks.size(), 4u);
    EXPECT_EQ(saved2.tracks[3].notes, 1);
    Song back2;
    load(back2, dir / "saved2.kar", true);
    EXPECT_EQ(back2.Lyrics().events(), lyricLast.Lyrics().events());

    // Cut inside its first track there is nothing whole to open.
    bytes.resize(14 + 8 + 2);
    writeFile(dir / "short.mid", bytes);
    Song none;
    EXPECT_FALSE(loadSong(none, (dir / "short.mid").string(), false, sink).ok);
}

// A MIDI file without lyric events gets a copy in its melody track when asked; a new song's
// language line is the one chosen.
TEST_F(EverySyllable, AlsoWriteLyricEventsPutsACopyInTheMelodyTrack)
{
    MidiBuilder b(1, 96);
    b.addTrack().tempo(0, 500000).endOfTrack();
    b.addTrack().trackName(0, "Tune").noteOn(0, 0, 60).noteOff(24, 0, 60).noteOn(0, 0, 62).noteOff(24, 0, 62)
        .endOfTrack();
    const fs::path path = b.writeTo(dir / "plain.mid");
    Song song;
    const LoadResult loaded = load(song, path, false);
    ASSERT_EQ(song.MelodyTrack, 1);
    song.Lyrics().set(0, "\\Sing");
    song.Lyrics().set(1, "/on");
    song.WriteLyricCopy = true;
    song.ChosenLanguageLine = "@LFREN";

    const MidoFile saved = saveAndRead(song, loaded.songLength);
    EXPECT_EQ(saved.tracks[3].lyrics, (TickTexts{{0, "Sing\r"}, {24, "on"}}));
    EXPECT_EQ(saved.tracks[2].texts.front(), (std::pair<std::int64_t, std::string>{0, "@LFREN"}));
}

} // namespace
} // namespace tw::test
