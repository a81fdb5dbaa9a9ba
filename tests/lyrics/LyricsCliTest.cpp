// `tunewright-kar syllables`, `place`, `tap`, `check`, `lrc` and `make --lrc`, run as a program
// on the example song and on texts and command lines that are wrong.
#include "support/MidoCheck.h"
#include "support/MiniJson.h"
#include "support/Process.h"
#include "support/SongFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

fs::path toolPath() { return fs::path(TW_BINARY_DIR) / "app" / "tunewright-kar"; }

// Runs the built command line program as a separate process, so each test sees what a user would:
// the exit code, standard output, standard error and the files written. Inputs are written into
// the test's own directory, and results are mostly read back through the program's own dump
// command.
class LyricsCliTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a program that was not built gives
    // one clear message, not a string of failed comparisons.
    void SetUp() override { ASSERT_TRUE(fs::exists(toolPath())) << toolPath() << " is not built"; }

    // Takes the arguments without the program's name and puts its path in front. The vector is a
    // copy, so the callers' case tables stay as they were.
    ProcessResult tool(std::vector<std::string> args)
    {
        args.insert(args.begin(), toolPath().string());
        return runProcess(args);
    }

    // Binary mode keeps line ends, byte order marks and invalid bytes just as the test spells
    // them. The stream is a temporary that closes at the end of its statement, so the file is
    // complete before the program reads it. A name used again replaces the earlier file.
    fs::path text(const std::string& name, const std::string& content)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    TempDir dir;
};

// Eight, nine and eight syllables once split, 25 in all. The blank line starts a second verse,
// which the tests expect as a new screen.
const std::string kGreensleeves = "Alas, my love, you do me wrong\nTo cast me off discourteously\n\n"
                                  "For I have loved you well and long\n";

TEST_F(LyricsCliTest, SyllablesPrintsTheTextSplitWithItsLinesAndSpacing)
{
    struct Case {
        const char* lang;
        std::string in;
        std::string out;
    };
    // Only the break marks are added: double spaces, CRLF line ends and blank lines come out as
    // they went in, and "won-der", already split by the user, is not split again. A byte order
    // mark at the start is dropped.
    const Case cases[] = {
        {"en_US", "Twinkle, twinkle,  little star,\r\n\r\nHow I won-der\n", "Twin-kle, twin-kle,  lit-tle star,\r\n\r\nHow I won-der\n"},
        {"fr_FR", "\xEF\xBB\xBFLa vie en rose", "La vie en ro~se"}, // the mute "e", often not sung,
        {"de_DE", "Stille Nacht, heilige Nacht", "Stil-le Nacht, hei-li-ge Nacht"},
        {"es_ES", "B\xC3\xA9same mucho", "B\xC3\xA9-sa-me mu-cho"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = tool({"syllables", "--lang", c.lang, text("in.txt", c.in).string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.lang;
    }
}

TEST_F(LyricsCliTest, PlacePutsTheTextOnTheGuessedMelodyAndSavesKaraoke)
{
    const fs::path out = dir / "out.kar";
    // No --track is given, so the program has to find the melody itself.
    const ProcessResult r =
        tool({"place", exampleSong().string(), out.string(), "--text", text("gs.txt", kGreensleeves).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Placed 25 syllables on slots 8-128; 12 melody notes without a syllable\n");

    // Dumping the saved file checks what was written to disk, not only what the report claims.
    const ProcessResult dumped = tool({"dump", out.string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    const Json d = Json::parse(dumped.out);
    const Json& lyrics = d["lyrics"];
    ASSERT_EQ(lyrics.size(), 25u);
    // A selection, since "do" and "me" between slots 30 and 44 are left out; that is why each pair
    // is searched for below and not compared by index. "\" opens a screen and "/" a line.
    const std::pair<Slot, const char*> expected[] = {
        {8, "\\A"}, {12, "las,"}, {20, " my"}, {24, " love,"}, {30, " you"}, {44, " wrong"}, {48, "/To"}};
    for (const auto& [slot, lyric] : expected) {
        bool found = false;
        for (const Json& l : lyrics.array())
            found = found || (l[0].integer() == slot && l[1].string() == lyric);
        EXPECT_TRUE(found) << slot << " " << lyric;
    }
    EXPECT_EQ(d["lyrics"][17][1].string(), "\\For"); // the second verse, after "dis-cour-te-ous-ly"

    // A second, independent MIDI reader has to accept the file too, as the dump alone would miss a
    // mistake that the program's reader and writer share.
    const MidoFile mido = readWithMido(out);
    EXPECT_EQ(mido.error, "");
}

TEST_F(LyricsCliTest, PlaceFollowsTrackFromAndKeepsTheUsersBreaks)
{
    const fs::path out = dir / "out.kar";
    // Slot 17 is a lower bound and need not hold a note: the first syllable lands on 20. The
    // hyphens in "Heav-en-ly" are the user's own and decide the split, whatever the language's
    // rules would give.
    const ProcessResult r = tool({"place", "--mid", exampleSong().string(), out.string(), "--text",
        text("t.txt", "Heav-en-ly\n").string(), "--track", "2", "--from", "17", "--lang", "en_GB"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Cut at the semicolon because the rest of the report is not this test's concern.
    EXPECT_EQ(r.out.substr(0, r.out.find(';')), "Placed 3 syllables on slots 20-28");
    const Json d = Json::parse(tool({"dump", out.string()}).out);
    ASSERT_EQ(d["lyrics"].size(), 3u);
    EXPECT_EQ(d["lyrics"][0][1].string(), "\\Heav");
    EXPECT_EQ(d["lyrics"][1][1].string(), "en");
    EXPECT_EQ(d["lyrics"][2][0].integer(), 28);
}

// Words a song without texts cannot hold in its encoding turn it to UTF-8.
TEST_F(LyricsCliTest, PlaceTakesUtf8ForWordsTheEncodingCannotHold)
{
    const fs::path out = dir / "ru.kar";
    // Two Cyrillic words, which windows-1252 has no characters for. No --encoding is given, so the
    // program is free to change it, and it has to say so in its report.
    const ProcessResult r = tool({"place", exampleSong().string(), out.string(), "--text",
        text("ru.txt", "\u041C\u043E\u0441\u043A\u0432\u0430 \u043C\u043E\u044F").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("; the song's texts are now UTF-8, which holds every character"), std::string::npos) << r.out;
    const ProcessResult dumped = tool({"dump", out.string()});
    // The new encoding must be stored so that loading the file finds it again. A failure prints
    // only the start of the dump, which is long.
    EXPECT_NE(dumped.out.find("\"encoding\": \"UTF-8\""), std::string::npos) << dumped.out.substr(0, 400);
}

// Exit code 2 means the command line itself is wrong, 1 that it was understood but a file, the
// song or the text did not allow the work. Track "x" is therefore a 2, while track 3 of a song
// with two tracks is a 1, known only after loading.
TEST_F(LyricsCliTest, WrongCommandLinesAndTextsAreRefused)
{
    const std::string song = exampleSong().string();
    const std::string good = text("good.txt", "la la").string();
    const std::string out = (dir / "o.kar").string();
    const std::string drums = (dir / "drums.mid").string();
    // With a drum kit as the only track there is no melody to guess, so place has to ask for
    // --track.
    writeFile(drums, songBytes({{"Kit", 9, 0, line({0, 4, 8}, 38)}}));
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* err; // a part of standard error
    };
    // A lone E9 byte opens a UTF-8 sequence that never continues, so the text is invalid. C5 9D is
    // valid UTF-8 for a letter that windows-1252 lacks, so that text is read and then refused at
    // placing. "-3" after --from is taken as its value, not as another option.
    const Case cases[] = {
        {{"syllables"}, 2, "give the text file"},
        {{"syllables", "--lang", "xx_YY", good}, 2, "unknown language xx_YY"},
        {{"syllables", "--lang"}, 2, "--lang needs a value"},
        {{"syllables", "--bogus", good}, 2, "unknown option --bogus"},
        {{"syllables", (dir / "missing.txt").string()}, 1, "cannot read the text file"},
        {{"syllables", text("bad.txt", "caf\xE9").string()}, 1, "is not valid UTF-8"},
        {{"place", song, out}, 2, "give the lyrics text with --text FILE"},
        {{"place", song, "--text", good}, 2, "give the song to load and the karaoke file to write"},
        {{"place", song, out, "--text", good, "--track", "x"}, 2, "\"x\" is not a track number"},
        {{"place", song, out, "--text", good, "--from", "-3"}, 2, "\"-3\" is not a slot number"},
        {{"place", song, out, "--text", good, "--text", good}, 2, "give --text once"},
        {{"place", song, out, "--text", good, "--track", "3"}, 1, "the song has music tracks 1 to 2, not 3"},
        {{"place", song, out, "--text", good, "--from", "99999"}, 1, "lies beyond the song's last slot"},
        {{"place", drums, out, "--text", good}, 1, "looks like a melody; give --track N"},
        // An encoding asked for stays, even on a song without texts.
        {{"place", song, out, "--text", text("w.txt", "\xC5\x9D").string(), "--encoding", "windows-1252"}, 1,
            "Nothing placed: syllable 1 \"\\\xC5\x9D\" has a character the song's text cannot hold"},
        {{"place", (dir / "nothing.mid").string(), out, "--text", good}, 1, "An error has occured while loading"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const ProcessResult r = tool(args);
        EXPECT_EQ(r.exitCode, c.exit) << args[0] << " " << r.err;
        // Only a part of the message is compared, so the wording around it and the paths in it may
        // differ.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(out)); // nothing failed half-way into a file
}

// A tap recorded at half speed is half as far into the song: the slots come from the taps
// times the speed, through the tempo (here 0.125 s a slot), then to the melody note within
// two slots.
TEST_F(LyricsCliTest, TapPutsEachSyllableWhereItsTapFellAtTheSpeedGiven)
{
    const std::string song = (dir / "tune.mid").string();
    // The pad's single note on slot 30 is there to tempt the last tap; only the track named by
    // --track may attract taps.
    writeFile(song, songBytes({{"Tune", 0, 0, line({4, 8, 12, 20})}, {"Pad", 1, 0, line({30})}}));
    // The comment and the blank line are skipped, which leaves four taps for five syllables:
    // "song" gets none and is the one left over.
    const fs::path taps = text("taps.txt", "# recorded at 50 %\n1.0\n\n2.2\n3.0\n7.5\n");
    const fs::path out = dir / "out.kar";
    const ProcessResult r = tool({"tap", song, out.string(), "--text", text("t.txt", "Sing a\nlit-tle song\n").string(),
        "--taps", taps.string(), "--speed", "50", "--track", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A tap that falls right on a note counts as snapped as well: slots 4 and 12 needed no move, 9
    // went to 8, and together they make the three.
    EXPECT_EQ(r.out,
        "Tapped 4 syllables on slots 4-30; 3 taps snapped to a note, 1 on its own slot; 1 syllable left over\n");
    const Json d = Json::parse(tool({"dump", out.string()}).out);
    // 0.5 s is slot 4; 1.1 s slot 9 (snapped to 8); 1.5 s slot 12; 3.75 s slot 30, left
    // there: the pad's note there does not count beside a melody.
    const std::pair<Slot, const char*> expected[] = {{4, "\\Sing"}, {8, " a"}, {12, "/lit"}, {30, "tle"}};
    ASSERT_EQ(d["lyrics"].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(d["lyrics"][i][0].integer(), expected[i].first) << i;
        EXPECT_EQ(d["lyrics"][i][1].string(), expected[i].second) << i;
    }
    EXPECT_EQ(readWithMido(out).error, "");

    // At the song's own speed the same taps are twice as far in: 1 s is slot 8, 2.2 s slot
    // 17.6, which is 18 and two slots from the note at 20.
    const ProcessResult full = tool({"tap", song, out.string(), "--text", text("t2.txt", "one two\n").string(),
        "--taps", taps.string()});
    EXPECT_EQ(full.out, "Tapped 2 syllables on slots 8-20; 2 taps snapped to a note, 0 on their own slot; 2 taps left over\n");
}

// The exit codes split as for place: a missing option or a bad speed is 2, a bad taps file, track
// or text is 1.
TEST_F(LyricsCliTest, TapRefusesBadTapsAndSpeeds)
{
    const std::string song = exampleSong().string();
    const std::string good = text("good.txt", "la la").string();
    const std::string taps = text("taps.txt", "0.5\n1\n").string();
    const std::string out = (dir / "o.kar").string();
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* err;
    };
    const Case cases[] = {
        {{"tap", song, out, "--text", good}, 2, "give the tap times with --taps FILE"},
        {{"tap", song, out, "--text", good, "--taps", taps, "--speed", "45"}, 2,
            "the speed is a percentage from 50 to 150, not \"45\""},
        {{"tap", song, out, "--text", good, "--taps", taps, "--speed", "100%"}, 2, "not \"100%\""},
        {{"tap", song, out, "--text", good, "--taps", text("bad.txt", "# header\n0.5\n\n1:20\n").string()}, 1,
            "line 4 of the taps file is not a time in seconds: \"1:20\""},
        {{"tap", song, out, "--text", good, "--taps", (dir / "none.txt").string()}, 1, "cannot read the text file"},
        {{"tap", song, out, "--text", good, "--taps", taps, "--track", "9"}, 1, "the song has music tracks 1 to 2, not 9"},
        {{"tap", song, out, "--text", text("w.txt", "\xC5\x9D").string(), "--taps", taps, "--encoding", "windows-1252"},
            1, "Nothing placed: syllable 1"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = tool(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // The cases share one output path, so a single look at the end shows that none of them left a
    // file behind.
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(LyricsCliTest, CheckPrintsALinePerProblemAndExitsWithOneWhenAny)
{
    const std::string song = (dir / "melody.mid").string();
    writeFile(song, songBytes({{"Melody", 0, 0, line({0, 4, 8, 12})}}));
    struct Case {
        const char* sheet;
        int exit;
        std::string out;
    };
    // A sheet line is a slot, a tab and the lyric. Slot 0 holds a note, so its lyric has only the
    // tick-zero problem; slot 6 lies between the notes at 4 and 8. C2 81 is UTF-8 for U+0081, and
    // windows-1252 assigns no character to the byte 81. The messages show the lyric without its
    // mark or leading space.
    const Case cases[] = {
        {"0\t\\Twin\n6\t kle\n", 1,
            "0\ttick-zero\t\"Twin\": Lyric stands at the very first tick, which some players drop.\n"
            "6\tno-note\t\"kle\": No melody note starts on this slot.\n"},
        {"4\t\\Twin\n8\tkle\xC2\x81\n", 1,
            "8\tunencodable\t\"kle\xC2\x81\": Lyric is not valid text in windows-1252.\n"},
        {"4\t\\Twin\n8\tkle\n", 0, ""},
    };
    for (const Case& c : cases) {
        const fs::path kar = dir / "c.kar";
        // The song is made with the faulty lyrics in it, so make must accept what check later
        // complains about. Each round overwrites the same file.
        const ProcessResult made = tool({"make", song, kar.string(), "--lyrics", text("s.txt", c.sheet).string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const ProcessResult r = tool({"check", kar.string()});
        EXPECT_EQ(r.exitCode, c.exit) << c.sheet << r.err;
        EXPECT_EQ(r.out, c.out);
        // Problems found are the command's result and go to standard output; standard error stays
        // empty even when the exit code is 1.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(LyricsCliTest, LrcPrintsTheLyricsAtTheirTimes)
{
    const fs::path kar = dir / "gs.kar";
    ASSERT_EQ(tool({"place", exampleSong().string(), kar.string(), "--text", text("gs.txt", kGreensleeves).string()})
                  .exitCode,
        0);
    const ProcessResult plain = tool({"lrc", kar.string()});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    // The song runs at 0.15 s a slot here, so slot 8 is 1.20 s and slot 48 is 7.20 s. The stored
    // lyrics carry no hyphens, so the syllables join into whole words again, and the new screen at
    // "For" becomes a blank line.
    EXPECT_EQ(plain.out, "[00:01.20]Alas, my love, you do me wrong\n[00:07.20]To cast me off discourteously\n\n"
                         "[00:13.80]For I have loved you well and long\n");
    const ProcessResult enhanced = tool({"lrc", "--enhanced", "--kar", kar.string()});
    EXPECT_EQ(enhanced.exitCode, 0) << enhanced.err;
    // The first line is enough to show the word stamps: slot 12 gives 1.80, slot 20 gives 3.00 and
    // slot 44 gives 6.60. The space before a word is written at the end of the piece before it.
    EXPECT_EQ(enhanced.out.substr(0, enhanced.out.find('\n')),
        "[00:01.20]<00:01.20>A<00:01.80>las, <00:03.00>my <00:03.60>love, <00:04.50>you <00:04.80>do <00:05.40>me "
        "<00:06.60>wrong");
}

TEST_F(LyricsCliTest, MakePlacesAnLrcFileOnTheSong)
{
    const fs::path out = dir / "out.kar";
    // Only the two line starts have times: 1.20 s is slot 8 and 7.20 s slot 48. The other
    // syllables take the melody notes that follow, and the blank line makes "To" open a new
    // screen.
    const std::string lrc = "[ti:Greensleeves]\n[00:01.20]A-las, my love,\n\n[00:07.20]To cast\n";
    const ProcessResult r = tool({"make", exampleSong().string(), out.string(), "--lrc", text("gs.lrc", lrc).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Cut at the first hyphen, which stands between the first and last slot, so the last slot is
    // left open.
    EXPECT_EQ(r.out.substr(0, r.out.find("-")), "Placed 6 syllables on slots 8");
    const Json d = Json::parse(tool({"dump", out.string()}).out);
    const Json& lyrics = d["lyrics"];
    ASSERT_EQ(lyrics.size(), 6u);
    // Five of the six syllables; "cast" is covered by the count alone.
    const std::pair<Slot, const char*> expected[] = {
        {8, "\\A"}, {12, "las,"}, {20, " my"}, {24, " love,"}, {48, "\\To"}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(lyrics[i][0].integer(), expected[i].first) << i;
        EXPECT_EQ(lyrics[i][1].string(), expected[i].second) << i;
    }
}

TEST_F(LyricsCliTest, CheckAndLrcRefuseWrongCommandLinesAndFiles)
{
    const std::string song = exampleSong().string();
    const std::string out = (dir / "o.kar").string();
    const std::string lrc = text("a.lrc", "[00:01]la").string();
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* err; // a part of standard error
    };
    // --enhanced belongs to lrc, so check does not know it. --kar and --mid each say how to read
    // the song and exclude one another, as do --lyrics and --lrc for make.
    const Case cases[] = {
        {{"check"}, 2, "give the file to check"},
        {{"check", song, song}, 2, "give one file"},
        {{"check", "--enhanced", song}, 2, "unknown option --enhanced"},
        {{"check", "--encoding", "nope", song}, 2, "nope"},
        {{"check", (dir / "missing.mid").string()}, 1, "An error has occured while loading"},
        {{"lrc"}, 2, "give the song file"},
        {{"lrc", "--kar", "--mid", song}, 2, "usage"},
        {{"lrc", (dir / "missing.mid").string()}, 1, "An error has occured while loading"},
        {{"make", song, out, "--lrc", lrc, "--lyrics", lrc}, 2, "give --lyrics or --lrc, not both"},
        {{"make", song, out, "--lrc", lrc, "--lrc", lrc}, 2, "give --lrc once"},
        {{"make", song, out, "--lrc", (dir / "missing.lrc").string()}, 1, "cannot read the text file"},
        {{"make", song, out, "--lrc", text("w.lrc", "[00:01]\xC5\x9D").string()}, 1,
            "has a character the song's text cannot hold"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = tool(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // A refused command must print nothing on standard output, where a caller that redirects
        // it would take the text for a result.
        EXPECT_EQ(r.out, "") << c.args[0];
    }
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(LyricsCliTest, DumpNamesTheGuessedMelody)
{
    const std::string file = (dir / "two.mid").string();
    // The piano track comes first and plays chords, the vocal track has a single note, so neither
    // being first nor having more notes may decide the guess. Tracks count from one, which makes
    // the vocal 2.
    writeFile(file, songBytes({{"Piano", 0, 0, {{0, {48, 52, 55}}, {4, {48, 52, 55}}}}, {"Lead Vocal", 1, 0, line({2})}}));
    const Json d = Json::parse(tool({"dump", file}).out);
    EXPECT_EQ(d["melodyTrack"].integer(), 2);
}

} // namespace
} // namespace tw::test
