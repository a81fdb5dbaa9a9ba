// The command-line tool, run as a program: dump, make and stats on the example song and on
// broken files and command lines.
#include "WriterFixtures.h"

#include "model/Texts.h"
#include "support/MiniJson.h"
#include "support/Process.h"

#include <fstream>
#include <map>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// The path is joined from the TW_BINARY_DIR macro, which the build must define, so the tests run
// the program from that build tree and not one found on the search path.
fs::path toolPath() { return fs::path(TW_BINARY_DIR) / "app" / "tunewright-kar"; }

// Binary mode keeps line-ending translation away from the bytes compared. A file that cannot be
// opened reads as empty, so a test comparing two files has to check first that the tool succeeded
// in writing them.
Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Binary mode passes line ends and a byte order mark to the tool exactly as the test spells them.
// An existing file is truncated, so one name can serve several cases, and the stream closes on
// return, before the tool opens the file.
void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own temporary folder
// and fixed names such as song.kar do not clash between tests.
class CliTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a tool that was not built
    // shows up as this one message instead of a string of failed launches.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(toolPath())) << toolPath() << " is not built";
    }

    // The arguments are taken by value because the program's path is inserted in front of them.
    // The exit code is returned unchecked, since many tests expect a failure.
    ProcessResult tool(std::vector<std::string> args)
    {
        args.insert(args.begin(), toolPath().string());
        return runProcess(args);
    }

    // dump FILE, which must succeed, as parsed JSON.
    Json dump(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"dump"};
        all.insert(all.end(), args.begin(), args.end());
        ProcessResult r = tool(all);
        // The ASSERT macros need a function returning void, so these are EXPECT checks, and the
        // output is parsed even after one fails. Anything on standard error counts as a failure
        // too, even with exit code 0.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return Json::parse(r.out);
    }

    TempDir dir;
};

// Turns the dump's [slot, text] pairs into a map. Two entries for one slot would collapse into the
// later one, so the map's size counts distinct slots.
std::map<Slot, std::string> lyricsOf(const Json& dumped)
{
    std::map<Slot, std::string> lyrics;
    for (const Json& l : dumped["lyrics"].array())
        lyrics[l[0].integer()] = l[1].string();
    return lyrics;
}

TEST_F(CliTest, DumpPrintsTheLoadedSongAsOneJsonObject)
{
    Json d = dump({exampleSong().string()});
    // The keys are compared as a whole ordered list, so a field that is added, dropped or moved
    // fails here and not only in whatever reads the dump.
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"ok", "division", "songLength", "trackCount", "melodyTrack",
                            "sourceIsKar", "layout", "encoding", "tracks", "fileInfo", "songInfo", "lyrics", "lyricTicks"}));
    EXPECT_TRUE(d["ok"].boolean());
    EXPECT_EQ(d["division"].integer(), 480);
    EXPECT_EQ(d["songLength"].integer(), 204);
    EXPECT_EQ(d["trackCount"].integer(), 2);
    EXPECT_EQ(d["melodyTrack"].integer(), 1); // the tune, not the chords of track 2
    EXPECT_FALSE(d["sourceIsKar"].boolean());
    EXPECT_EQ(d["layout"].string(), "standard");
    EXPECT_EQ(d["encoding"].string(), "windows-1252");
    EXPECT_EQ(d["fileInfo"].size(), 2u);
    EXPECT_EQ(d["songInfo"].size(), 3u);
    EXPECT_EQ(d["lyrics"].size(), 0u);
    EXPECT_EQ(d["lyricTicks"].size(), 0u);

    // The notes are those of the load the window does, track by track.
    Song song;
    // The song is loaded a second time inside the test process, so the expected notes come from
    // the loader itself rather than from a copied table. The JSON array counts tracks from 0 and
    // notesOf from 1, hence the i - 1 below.
    RecordingSink sink;
    ASSERT_TRUE(loadSong(song, exampleSong().string(), false, sink).ok);
    ASSERT_EQ(d["tracks"].size(), 2u);
    for (int i = 1; i <= 2; ++i) {
        std::vector<NoteRow> dumped;
        for (const Json& n : d["tracks"][static_cast<std::size_t>(i - 1)].array())
            dumped.push_back({n[0].integer(), static_cast<int>(n[1].integer()), static_cast<int>(n[2].integer()),
                n[3].integer()});
        EXPECT_EQ(dumped, notesOf(song, i)) << "track " << i;
    }
    // The melody's first note: the pick-up A at slot 8, channel 0, held 460 ticks.
    EXPECT_EQ(d["tracks"][0][0][0].integer(), 8);
    // 0x90 is the MIDI note-on status with the channel in its low four bits, so channel 0 leaves
    // it unchanged. Note number 69 is the A above middle C.
    EXPECT_EQ(d["tracks"][0][0][1].integer(), 0x90);
    EXPECT_EQ(d["tracks"][0][0][2].integer(), 69);
    EXPECT_EQ(d["tracks"][0][0][3].integer(), 460);
}

// make with a lyric sheet, texts in UTF-8 that the file holds in Windows-1252, then dump
// and mido read it back; making it again from the karaoke file changes nothing.
TEST_F(CliTest, MakeSavesAKaraokeFileThatDumpAndMidoReadBack)
{
    fs::path kar = dir / "greensleeves.kar";
    fs::path sheet = sourceDir() / "examples" / "greensleeves-lyrics.txt";
    ProcessResult made = tool({"make", exampleSong().string(), kar.string(), "--lyrics", sheet.string(), "--title",
        "Greensleeves", "--title", "Gr\u00FCne \u00C4rmel \u2013 1580", "--info", "Typed in \u201Cby hand\u201D"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.err, "");

    Json d = dump({kar.string()});
    EXPECT_TRUE(d["sourceIsKar"].boolean());
    EXPECT_EQ(d["fileInfo"][0].string(), "Typed in \u201Cby hand\u201D");
    // One --info fills only the first information line, and the second reads back empty.
    EXPECT_EQ(d["fileInfo"][1].string(), "");
    EXPECT_EQ(d["songInfo"][0].string(), "Greensleeves");
    EXPECT_EQ(d["songInfo"][1].string(), "Gr\u00FCne \u00C4rmel \u2013 1580");
    std::map<Slot, std::string> lyrics = lyricsOf(d);
    // The size is checked before the lookups because operator[] on a map inserts an empty entry
    // for a slot that is absent.
    EXPECT_EQ(lyrics.size(), 32u);
    EXPECT_EQ(lyrics[8], "\\A");
    EXPECT_EQ(lyrics[12], "las,");
    EXPECT_EQ(lyrics[176], "ny.");

    // mido is a separate MIDI reader, so a mistake shared by the tool's own writer and loader
    // would still show here.
    MidoFile mido = readWithMido(kar);
    ASSERT_EQ(mido.error, "");
    EXPECT_EQ(mido.trackNames(), (std::vector<std::string>{"Greensleeves", "Soft Karaoke", "Words", "Melody",
                                     "Accompaniment"}));
    // The literal is split after \x93 because a hex escape takes in every hex digit that follows,
    // and the b of "by" is one. 93 and 94 are the curly quotes in Windows-1252.
    EXPECT_EQ(mido.tracks[1].texts.back().second, "@ITyped in \x93" "by hand\x94");
    EXPECT_EQ(mido.tracks[2].texts[2].second, "@TGr\xFCne \xC4rmel \x96 1580");
    // A slot is a quarter of a beat: at 480 ticks a beat it lasts 120 ticks, and 8 * 120 = 960.
    EXPECT_EQ(mido.tracks[2].texts[3], (std::pair<std::int64_t, std::string>{960, "\\A"})); // slot 8 at 480 a beat

    // With no options and its own output as input, make has to reproduce the file byte for byte,
    // so repeated saves cannot drift.
    ProcessResult again = tool({"make", kar.string(), (dir / "again.kar").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readBytes(dir / "again.kar"), readBytes(kar));
}

// What no option names stays as loaded; an option given replaces its line, even with an
// empty text, and an empty lyric text clears its slot.
TEST_F(CliTest, MakeChangesOnlyWhatItIsGiven)
{
    fs::path first = dir / "first.kar";
    // The sheet also holds a blank line and a line ending in \r\n. Slot 8 must still read back as
    // "three", without the carriage return.
    writeText(dir / "lyrics.txt", "0\tone\n4\ttwo\n\n8\tthree\r\n");
    ASSERT_EQ(tool({"make", exampleSong().string(), first.string(), "--lyrics", (dir / "lyrics.txt").string(), "--info",
                  "a", "--info", "b", "--title", "x", "--title", "y", "--title", "z"})
                  .exitCode,
        0);

    // The sheet starts with a UTF-8 byte order mark, which must be skipped for "4" to parse as a
    // slot. The literal is split because 4 is a hex digit and would join the escape. Slot 4 is
    // cleared and slot 12 added, while slots 0 and 8 are not named and must survive.
    writeText(dir / "changes.txt", "\xEF\xBB\xBF" "4\t\n12\tfour\n");
    fs::path second = dir / "second.kar";
    ProcessResult r = tool({"make", first.string(), second.string(), "--lyrics", (dir / "changes.txt").string(),
        "--info", "A", "--title", "X", "--title", ""});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    Json d = dump({second.string()});
    EXPECT_EQ(d["fileInfo"][0].string(), "A");
    EXPECT_EQ(d["fileInfo"][1].string(), "b");
    // The empty second title is not written, so the third moves up when read back.
    EXPECT_EQ(d["songInfo"][0].string(), "X");
    EXPECT_EQ(d["songInfo"][1].string(), "z");
    EXPECT_EQ(d["songInfo"][2].string(), "");
    EXPECT_EQ(lyricsOf(d), (std::map<Slot, std::string>{{0, "one"}, {8, "three"}, {12, "four"}}));
}

// Texts with quotes, backslashes, tabs and the bytes Windows-1252 leaves undefined come
// out of dump as valid JSON that decodes to the same characters.
TEST_F(CliTest, DumpEscapesEveryTextItPrints)
{
    // Only the first tab of a sheet line separates slot from text, so the tab between a and b
    // belongs to the lyric.
    const std::string awkward = "a\tb \"q\" \\ \u0081\u009D \u20AC";
    writeText(dir / "lyrics.txt", "0\t" + awkward + "\n");
    fs::path kar = dir / "awkward.kar";
    ProcessResult made = tool({"make", exampleSong().string(), kar.string(), "--lyrics", (dir / "lyrics.txt").string(),
        "--title", "say \"hi\"\\"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ProcessResult r = tool({"dump", kar.string()});
    ASSERT_EQ(r.exitCode, 0);
    // This looks at the raw output because, once parsed, an escaped character and the same
    // character printed directly are equal.
    EXPECT_PRED2(contains, r.out, "\\u0081\\u009d");
    Json d = Json::parse(r.out);
    EXPECT_EQ(lyricsOf(d), (std::map<Slot, std::string>{{0, awkward}}));
    EXPECT_EQ(d["songInfo"][0].string(), "say \"hi\"\\");
}

// --kar and --mid decide over the name; without them a name ending in .kar in any letter
// case is loaded as karaoke.
TEST_F(CliTest, TheKindOfLoadFollowsTheOptionOrTheName)
{
    fs::path kar = dir / "song.kar";
    ASSERT_EQ(tool({"make", exampleSong().string(), kar.string(), "--title", "T"}).exitCode, 0);
    // The two names differ only in letter case, so this test needs a file system that tells them
    // apart. On others copy_file would find source and target to be the same file and throw.
    fs::copy_file(kar, dir / "SONG.KAR");
    fs::copy_file(kar, dir / "song.dat");
    // A plain MIDI file under a karaoke name, so that --mid has a name to overrule.
    fs::copy_file(exampleSong(), dir / "plain.Kar");

    EXPECT_TRUE(dump({(dir / "SONG.KAR").string()})["sourceIsKar"].boolean());
    EXPECT_EQ(dump({"--kar", (dir / "song.dat").string()})["songInfo"][0].string(), "T");
    Json asMidi = dump({(dir / "song.dat").string()});
    EXPECT_FALSE(asMidi["sourceIsKar"].boolean());
    EXPECT_EQ(asMidi["trackCount"].integer(), 4); // the text tracks count as music
    EXPECT_EQ(dump({"--mid", (dir / "plain.Kar").string()})["trackCount"].integer(), 2);
}

// The expected messages carry placeholders because the temporary folder's path is known only when
// the test runs.
struct FailedDumpCase {
    const char* name;
    Bytes file;
    std::vector<std::string> messages; // NAME: the path given; UPPER: the path in capitals
};

TEST_F(CliTest, AFailedLoadPrintsTheProgramsMessagesAndExitsWithOne)
{
    MidiBuilder format0 = smallMidi(1);
    format0.format(0);
    Bytes cut = smallMidi(2).bytes();
    // The header chunk takes 14 bytes and the track chunk's own header 8, so the file ends after 2
    // bytes of track data, at byte 24.
    cut.resize(14 + 8 + 2); // inside the first track: no whole track before the cut
    const FailedDumpCase cases[] = {
        {"not a MIDI file", ascii("RIFF....WAVEfmt "),
            {"Missing MIDI Header Track in UPPER.  It is not a valid MIDI file.",
                "An error has occured while loading NAME."}},
        {"format 0", format0.bytes(),
            {"This is not a Type 1 MIDI file.  Please convert the file into a Type 1 MIDI file.",
                "An error has occured while loading NAME."}},
        {"cut short", cut, {"An error has occured while loading NAME."}},
    };
    for (const FailedDumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The quotes in the name make the error text need escaping, since the path is part of the
        // message put into the JSON string.
        fs::path path = dir / "Broken \"song\".mid";
        writeFile(path, c.file);
        ProcessResult r = tool({"dump", path.string()});
        EXPECT_EQ(r.exitCode, 1);
        std::string expected;
        // Each message is copied so that its placeholders can be replaced in place; 5 and 4 are
        // the lengths of UPPER and NAME. Several messages are joined with a newline between them
        // and none at the end.
        for (std::string m : c.messages) {
            if (std::size_t at = m.find("UPPER"); at != std::string::npos)
                m.replace(at, 5, texts::upperPath(path.string()));
            if (std::size_t at = m.find("NAME"); at != std::string::npos)
                m.replace(at, 4, path.string());
            expected += (expected.empty() ? "" : "\n") + m;
        }
        // A failed dump still prints one JSON object on standard output, so a caller can parse the
        // result whatever the exit code.
        Json d = Json::parse(r.out);
        EXPECT_EQ(d.keys(), (std::vector<std::string>{"ok", "error"}));
        EXPECT_FALSE(d["ok"].boolean());
        EXPECT_EQ(d["error"].string(), expected);
    }

    ProcessResult missing = tool({"dump", (dir / "absent.mid").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(Json::parse(missing.out)["error"].string(),
        "An error has occured while loading " + (dir / "absent.mid").string() + ".");
    // The system's reason goes to standard error only; the JSON error above holds just the
    // program's own message.
    EXPECT_PRED2(contains, missing.err, "No such file or directory");
}

TEST_F(CliTest, StatsPrintsALinePerFileAndFailsIfAnyFails)
{
    fs::path kar = dir / "song.kar";
    ASSERT_EQ(tool({"make", exampleSong().string(), kar.string(), "--lyrics",
                  (sourceDir() / "examples" / "greensleeves-lyrics.txt").string()})
                  .exitCode,
        0);
    // The karaoke file's text tracks are not counted, so both lines agree except for the lyrics.
    ProcessResult ok = tool({"stats", exampleSong().string(), kar.string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, exampleSong().string() + "\tdivision 480\ttracks 2\tnotes 153\tsongLength 204\tlyrics 0\n" +
            kar.string() + "\tdivision 480\ttracks 2\tnotes 153\tsongLength 204\tlyrics 32\n");

    writeFile(dir / "bad.mid", ascii("MThd"));
    // The bad file comes first to show that the files after it are still reported, although one
    // failure already makes the exit code 1.
    ProcessResult mixed = tool({"stats", (dir / "bad.mid").string(), exampleSong().string()});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_EQ(mixed.out, (dir / "bad.mid").string() + "\tfailed\n" + exampleSong().string() +
            "\tdivision 480\ttracks 2\tnotes 153\tsongLength 204\tlyrics 0\n");
    EXPECT_PRED2(contains, mixed.err, "An error has occured while loading " + (dir / "bad.mid").string() + ".");
}

struct BadCommandCase {
    std::vector<std::string> args;
    const char* says; // part of what standard error says
};

// Exit code 2 means the command line itself was wrong, while 1 means a valid command failed.
// Standard output stays empty here, so no caller takes the explanation for a result.
TEST_F(CliTest, AWrongCommandLineIsExplainedWithExitTwo)
{
    const std::string song = exampleSong().string();
    const std::string out = (dir / "out.kar").string();
    const BadCommandCase cases[] = {
        {{}, "usage:"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"dump"}, "give the file to dump"},
        {{"dump", song, song}, "give one file"},
        {{"dump", "--kar", "--mid", song}, "not both"},
        {{"dump", "--verbose", song}, "unknown option --verbose"},
        {{"make", song}, "give the song to load and the karaoke file to write"},
        {{"make", song, out, "--info"}, "--info needs a value"},
        {{"make", song, out, "--info", "1", "--info", "2", "--info", "3"}, "at most twice"},
        {{"make", song, out, "--title", "1", "--title", "2", "--title", "3", "--title", "4"}, "at most three times"},
        {{"make", song, out, "--lyrics", "a", "--lyrics", "b"}, "give --lyrics once"},
        {{"stats"}, "give the files"},
    };
    for (const BadCommandCase& c : cases) {
        SCOPED_TRACE(c.says);
        ProcessResult r = tool(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_PRED2(contains, r.err, c.says);
    }
    // One check after the loop covers all the make cases, since they share this target.
    EXPECT_FALSE(fs::exists(out));
}

// --encoding: make writes the texts in that encoding, a load detects it, dump shows the
// texts decoded with it, and another --encoding decodes the same bytes otherwise.
TEST_F(CliTest, TextsAreWrittenAndReadInTheSongsEncoding)
{
    const std::string verse[] = {"\u041D\u043E\u0447\u044C, \u0443\u043B\u0438\u0446\u0430,",
        "\u0444\u043E\u043D\u0430\u0440\u044C, \u0430\u043F\u0442\u0435\u043A\u0430"}; // Ночь, улица, фонарь, аптека
    writeText(dir / "lyrics.txt", "8\t" + verse[0] + "\n12\t" + verse[1] + "\n");
    fs::path kar = dir / "song.kar";
    ProcessResult made = tool({"make", "--encoding", "windows-1251", exampleSong().string(), kar.string(), "--lyrics",
        (dir / "lyrics.txt").string(), "--title", verse[1]});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    MidoFile mido = readWithMido(kar);
    ASSERT_EQ(mido.error, "");
    // Windows-1251 stores each Cyrillic letter in one byte, U+0444 as F4 for instance. The title
    // is the second text of the Words track.
    EXPECT_EQ(mido.tracks[2].texts[1].second, "@T\xF4\xEE\xED\xE0\xF0\xFC, \xE0\xEF\xF2\xE5\xEA\xE0");

    Json d = dump({kar.string()});
    EXPECT_EQ(d["encoding"].string(), "windows-1251");
    EXPECT_EQ(d["songInfo"][0].string(), verse[1]);
    EXPECT_EQ(lyricsOf(d)[8], verse[0]);

    // The encoding's name is accepted in lower case and reported in its usual spelling. The load
    // succeeds, but the same bytes decode to other letters.
    Json other = dump({"--encoding", "koi8-r", kar.string()});
    EXPECT_EQ(other["encoding"].string(), "KOI8-R");
    EXPECT_NE(other["songInfo"][0].string(), verse[1]);

    ProcessResult unknown = tool({"dump", "--encoding", "EBCDIC", kar.string()});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_PRED2(contains, unknown.err, "unknown encoding EBCDIC");
}

TEST_F(CliTest, DumpSaysAFormat0FileWasSplit)
{
    MidiBuilder b(0, 96);
    // A single track holds notes on channels 0 and 9, and the load turns it into two tracks.
    b.addTrack().tempo(0, 500000).noteOn(0, 0, 60).noteOn(0, 9, 36).noteOff(96, 0, 60).endOfTrack();
    fs::path path = b.writeTo(dir / "zero.mid");
    Json d = dump({path.string()});
    EXPECT_EQ(d["layout"].string(), "split");
    EXPECT_EQ(d["trackCount"].integer(), 2);
}

struct FailedMakeCase {
    const char* name;
    const char* lyrics; // the lyric sheet's text, or nullptr for no --lyrics
    std::vector<std::string> options;
    const char* says;
};

// A make that cannot be done says why, exits with 1 and leaves OUT as it was.
TEST_F(CliTest, AMakeThatCannotBeDoneLeavesTheTargetAlone)
{
    const FailedMakeCase cases[] = {
        {"a line without a tab", "8 la\n", {}, "line 1: expected SLOT<TAB>TEXT"},
        {"a slot that is not a number", "8\tla\nx\tla\n", {}, "line 2: \"x\" is not a slot number"},
        {"a negative slot", "-1\tla\n", {}, "is not a slot number"},
        {"a slot beyond the song", "205\tla\n", {}, "slot 205 lies beyond the song's last slot, 204"},
        {"a lyric Windows-1252 cannot hold", "8\t\u0416\n", {}, "line 1: the text has characters that windows-1252"},
        {"a lyric that is not UTF-8", "8\t\xFF\n", {}, "is not valid UTF-8"},
        {"a lyric too long for the file", nullptr, {}, "at most 255"},
        {"a title Windows-1252 cannot hold", nullptr, {"--title", "\u65E5\u672C"}, "--title"},
        {"an information line too long", nullptr, {"--info", std::string(254, 'i')}, "at most 253"},
    };
    const fs::path out = dir / "out.kar";
    for (const FailedMakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is written afresh for each case, so a case that damaged it cannot affect the
        // next.
        writeFile(out, ascii("keep"));
        std::vector<std::string> args = {"make", exampleSong().string(), out.string()};
        // A null sheet stands for one of two things. Without options it means a lyric of 256
        // characters, one over the limit; with options no sheet is passed at all, so the failure
        // can only come from the option.
        std::string sheet = c.lyrics ? c.lyrics : "8\t" + std::string(256, 'x') + "\n";
        if (c.lyrics || c.options.empty()) {
            writeText(dir / "lyrics.txt", sheet);
            args.insert(args.end(), {"--lyrics", (dir / "lyrics.txt").string()});
        }
        args.insert(args.end(), c.options.begin(), c.options.end());
        ProcessResult r = tool(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_PRED2(contains, r.err, c.says);
        EXPECT_EQ(readBytes(out), ascii("keep"));
    }

    ProcessResult noSheet = tool({"make", exampleSong().string(), out.string(), "--lyrics", (dir / "none.txt").string()});
    EXPECT_EQ(noSheet.exitCode, 1);
    EXPECT_PRED2(contains, noSheet.err, "none.txt");

    // make does not create the missing folder; it fails and names the full path it could not save.
    ProcessResult noFolder = tool({"make", exampleSong().string(), (dir / "no" / "out.kar").string()});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_PRED2(contains, noFolder.err, "cannot save " + (dir / "no" / "out.kar").string());
}

} // namespace
} // namespace tw::test
