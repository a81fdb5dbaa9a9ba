// Saving a song whose copied tracks' texts were written in another encoding (Convert Texts): the
// texts saving copies are found where they lie, and the rewritten ones go out with their new
// bytes and length, every other event keeping its bytes and tick.
#include "WriterFixtures.h"

#include "midifile/CopiedTexts.h"
#include "support/SongFixtures.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// A melody named "Мелодия" with the marker "Припев" among its notes (running status on either
// side, not across it), and drums named "Kit": in Windows-1251 bytes, or in UTF-8.
struct Spelling {
    std::string name, marker;
};
const Spelling kCp1251{"\xCC\xE5\xEB\xEE\xE4\xE8\xFF", "\xCF\xF0\xE8\xEF\xE5\xE2"};
const Spelling kUtf8{"\u041C\u0435\u043B\u043E\u0434\u0438\u044F", "\u041F\u0440\u0438\u043F\u0435\u0432"};

void addMelody(MidiTrack& t, const Spelling& s)
{
    t.trackName(0, s.name)
        .program(0, 0, 52)
        .event(0, {0x90, 60, 100})
        .running(96, {60, 0})
        .meta(0, 0x06, s.marker)
        .event(0, {0x90, 64, 100})
        .running(96, {64, 0});
}

Bytes textsSong(int format, const Spelling& s)
{
    MidiBuilder b(format, 96);
    if (format == 0) {
        MidiTrack& only = b.addTrack().tempo(0, 500000);
        addMelody(only, s);
        only.event(0, {0x99, 36, 100}).running(48, {36, 0}).endOfTrack();
        return b.bytes();
    }
    b.addTrack().tempo(0, 500000).endOfTrack();
    addMelody(b.addTrack(), s);
    b.track(1).endOfTrack();
    b.addTrack().trackName(0, "Kit").event(0, {0x99, 36, 100}).running(48, {36, 0}).endOfTrack();
    return b.bytes();
}

class WriterTextsTest : public KarWriterTest {
protected:
    Song load(const fs::path& path, const Bytes& bytes, bool asKar)
    {
        writeFile(path, bytes);
        Song song;
        loaded = loadSong(song, path.string(), asKar, sink);
        EXPECT_TRUE(loaded.ok) << loaded.failure;
        song.Encoding = "windows-1251";
        return song;
    }

    TempDir dir;
    LoadResult loaded;
};

// Rewriting the copied texts gives, byte for byte, what saving writes from a file whose texts
// were UTF-8 to begin with: a MIDI file, a format-0 one copied from its split image, and a
// karaoke file (whose information and words tracks hold no copied text).
TEST_F(WriterTextsTest, RewrittenTextsAreSavedAsIfTheFileHadThem)
{
    const struct {
        const char* name;
        int format;
        bool kar;
        std::vector<std::string> others; // the copied texts after the melody's
    } cases[] = {
        {"format 1", 1, false, {"Kit"}},
        {"format 0: the split's tracks are named by their instruments", 0, false, {"Choir Aahs", "Drums"}},
        {"a karaoke file", 1, true, {"Kit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = [&](const Spelling& s) {
            const Bytes midi = textsSong(c.format, s);
            if (!c.kar)
                return midi;
            Song plain = load(dir / "plain.mid", midi, false);
            plain.Lyrics().set(0, "La");
            return build(plain, midi, loaded.songLength);
        };
        const Bytes input = source(kCp1251), utf8Input = source(kUtf8);
        Song song = load(dir / "song.mid", input, c.kar);
        const Slot length = loaded.songLength;
        const std::vector<CopiedText> copied = copiedTexts(song);
        std::vector<std::string> texts;
        for (const CopiedText& t : copied) {
            texts.push_back(t.fileText);
            EXPECT_EQ(t.text, t.fileText) << "nothing is rewritten yet";
        }
        std::vector<std::string> expected{kCp1251.name, kCp1251.marker};
        expected.insert(expected.end(), c.others.begin(), c.others.end());
        EXPECT_EQ(texts, expected);

        song.Encoding = "UTF-8";
        song.RewrittenTexts = {{copied[0].chunk, copied[0].offset, kUtf8.name},
            {copied[1].chunk, copied[1].offset, kUtf8.marker}};
        EXPECT_EQ(copiedTexts(song)[1].text, kUtf8.marker) << "the text saving writes";
        const Bytes saved = build(song, input, length);

        Song authored = load(dir / "authored.mid", utf8Input, c.kar);
        authored.Encoding = "UTF-8";
        EXPECT_EQ(saved, build(authored, utf8Input, loaded.songLength));
    }
    EXPECT_TRUE(sink.shown.empty());
}

// Texts a load leaves out (lyrics it moves to the words track) are no copied texts; a save
// after which the song copies its tracks from the file it wrote (nothing of the loaded file
// could be kept) rewrites nothing any more.
TEST_F(WriterTextsTest, TheCopiedTextsLeaveOutWhatTheLoadTookAndASaveOverTheSourceEndsTheRewrite)
{
    MidiBuilder b(1, 96);
    b.addTrack().tempo(0, 500000).endOfTrack();
    b.addTrack().trackName(0, kCp1251.name).lyric(0, "La").noteOn(0, 0, 60).noteOff(96, 0, 60).lyric(0, "la")
        .noteOn(0, 0, 62).noteOff(96, 0, 62).endOfTrack();
    Song song = load(dir / "song.mid", b.bytes(), false);
    ASSERT_EQ(song.Lyrics().events().size(), 2u);
    const std::vector<CopiedText> copied = copiedTexts(song);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].fileText, kCp1251.name);

    song.RewrittenTexts = {{copied[0].chunk, copied[0].offset, kUtf8.name}};
    WriteKar(song, (dir / "song.mid").string(), loaded.songLength, sink);
    songSavedTo(song, (dir / "song.mid").string());
    EXPECT_TRUE(song.RewrittenTexts.empty());
}

} // namespace
} // namespace tw::test
