// The programs as the build tree runs them: the tool finds its render helper, and the window
// program explains a missing display instead of letting Qt abort.
#include "support/Process.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

fs::path appDir() { return fs::path(TW_BINARY_DIR) / "app"; }

// The tool starts without Qt and ICU, which only its text converters need: they come from
// the module built beside it, loaded when a command first converts a text.
TEST(TextConverters, TheToolLoadsThemOnlyToConvert)
{
    const ProcessResult linked = runProcess({"objdump", "-p", (appDir() / "tunewright-kar").string()});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_NE(linked.out.find("NEEDED"), std::string::npos);
    EXPECT_EQ(linked.out.find("libQt6"), std::string::npos) << linked.out;
    EXPECT_EQ(linked.out.find("libicu"), std::string::npos) << linked.out;

    TempDir dir;
    const fs::path lyrics = dir / "lyrics.txt";
    std::ofstream(lyrics) << "0\t\xD0\x9C\xD0\xB8\n"; // "Ми" in UTF-8
    const fs::path kar = dir / "song.kar";
    const std::string tool = (appDir() / "tunewright-kar").string();
    const ProcessResult made = runProcess({tool, "make", "--encoding", "windows-1251", exampleSong().string(),
        kar.string(), "--lyrics", lyrics.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ProcessResult dumped = runProcess({tool, "dump", "--encoding", "windows-1251", kar.string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_NE(dumped.out.find("\"\xD0\x9C\xD0\xB8\""), std::string::npos) << dumped.out;
}

// The file's name chooses the format: .mp3 (in any case) for MP3, anything else WAV.
TEST(RenderHelper, ToolRunsTheHelperBuiltBesideIt)
{
    struct Case {
        const char* name;
        std::string start; // the file's first bytes
        bool saysTheLag;
    };
    for (const Case& c : {Case{"start.wav", "RIFF", false}, Case{"start.mp3", "\xFF\xFB", true},
             Case{"START.MP3", "\xFF\xFB", true}, Case{"start.mp3.wav", "RIFF", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path out = dir / c.name;
        const ProcessResult r = runProcess({(appDir() / "tunewright-kar").string(), "render", exampleSong().string(),
            out.string(), "--to", "16"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(out, std::ios::binary);
        std::string header(c.start.size(), '\0');
        in.read(header.data(), static_cast<std::streamsize>(header.size()));
        EXPECT_EQ(header, c.start);
        EXPECT_EQ(r.out.find("samples of the encoder and 529 of a player's decoder") != std::string::npos,
            c.saysTheLag) << r.out;
    }
}

// The singer's settings: a key, muted and soloed tracks, numbered as the Tracks dialog
// numbers them; a number the song does not have, or a key beyond an octave, is refused.
TEST(RenderHelper, RendersInAnotherKeyWithTracksSilentAndRefusesWhatTheSongLacks)
{
    TempDir dir;
    const fs::path wav = dir / "sung.wav";
    const std::string tool = (appDir() / "tunewright-kar").string();
    const ProcessResult done = runProcess({tool, "render", exampleSong().string(), wav.string(), "--to", "8", "--key",
        "-3", "--mute", "1", "--solo", "2", "--solo", "1"});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_TRUE(fs::exists(wav));

    struct Case {
        std::vector<std::string> words;
        int exitCode;
        const char* says;
    };
    for (const Case& c : {Case{{"--key", "13"}, 2, "--key takes semitones from -12 to 12"},
             Case{{"--key", "two"}, 2, "--key takes semitones"}, Case{{"--mute", "0"}, 2, "--mute takes a track number"},
             Case{{"--solo", "999"}, 2, "tracks, not 999"}}) {
        std::vector<std::string> argv{tool, "render", exampleSong().string(), (dir / "refused.wav").string()};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const ProcessResult r = runProcess(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.words[0] << " " << c.words[1];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// `cdg` writes the pair a karaoke host plays, both complete or neither: the graphics in
// whole packets and the MP3 beside them, and for a song it cannot show, nothing at all.
TEST(RenderHelper, CdgWritesAnMp3AndGraphicsPairOrNothing)
{
    TempDir dir;
    const std::string tool = (appDir() / "tunewright-kar").string();
    const fs::path kar = dir / "sung.kar";
    const fs::path lyrics = exampleSong().parent_path() / "greensleeves-lyrics.txt";
    ASSERT_EQ(runProcess({tool, "make", exampleSong().string(), kar.string(), "--lyrics", lyrics.string()}).exitCode, 0);

    const ProcessResult done = runProcess({tool, "cdg", kar.string(), (dir / "sung.cdg").string()});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_NE(done.out.find("sung.mp3 beside it"), std::string::npos) << done.out;
    const auto size = fs::file_size(dir / "sung.cdg");
    EXPECT_GT(size, 0u);
    EXPECT_EQ(size % 24, 0u) << "whole packets";
    std::ifstream mp3(dir / "sung.mp3", std::ios::binary);
    std::string header(2, '\0');
    mp3.read(header.data(), 2);
    EXPECT_EQ(header, "\xFF\xFB");

    struct Case {
        std::vector<std::string> words;
        int exitCode;
        const char* says;
    };
    for (const Case& c : {Case{{exampleSong().string(), "none.cdg"}, 1, "has no lyrics to show"},
             Case{{kar.string(), "none.png"}, 2, "ends in .cdg"}, Case{{kar.string()}, 2, "give the song"}}) {
        TempDir empty;
        std::vector<std::string> argv{tool, "cdg"};
        for (const std::string& word : c.words)
            argv.push_back(word.ends_with(".cdg") || word.ends_with(".png") ? (empty / word).string() : word);
        const ProcessResult r = runProcess(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(empty.path())) << c.says;
    }
}

// `video` writes an MP4 of the song's screens, or nothing with a sentence.
TEST(RenderHelper, VideoWritesAnMp4OrNothing)
{
    TempDir dir;
    const std::string tool = (appDir() / "tunewright-kar").string();
    // A MIDI song without lyrics still makes a video: its music under the title.
    const ProcessResult done = runProcess(
        {tool, "video", exampleSong().string(), (dir / "sung.mp4").string(), "--size", "1920x1080", "--fps", "10"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_NE(done.out.find("1920x1080 video at 10 frames a second"), std::string::npos) << done.out;
    std::ifstream mp4(dir / "sung.mp4", std::ios::binary);
    std::string box(8, '\0');
    mp4.read(box.data(), 8);
    EXPECT_EQ(box.substr(4), "ftyp");

    struct Case {
        std::vector<std::string> words;
        int exitCode;
        const char* says;
    };
    const std::string song = exampleSong().string();
    for (const Case& c : {Case{{song, "missing/a.mp4"}, 1, "Cannot create"},
             Case{{song, "a.mp4", "--size", "800x600"}, 2, "the size is 1280x720 or 1920x1080"},
             Case{{song, "a.mp4", "--fps", "5"}, 2, "whole number from 10 to 60"},
             Case{{song, "a.avi"}, 2, "ends in .mp4"}, Case{{song}, 2, "give the song"}}) {
        TempDir empty;
        std::vector<std::string> argv{tool, "video"};
        for (const std::string& word : c.words)
            argv.push_back(word.find('.') != std::string::npos && word != song ? (empty / word).string() : word);
        const ProcessResult r = runProcess(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(empty.path())) << c.says;
    }
}

struct DisplayCase {
    const char* name;
    std::vector<std::string> environment; // for env(1): -u NAME removes, NAME=VALUE sets
    bool refused;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Every case runs without DISPLAY and WAYLAND_DISPLAY. A refusal must come before Qt starts:
// one line on stderr and exit status 1, not Qt's abort.
TEST_P(NoDisplay, WindowProgramSaysHowToRunIt)
{
    TempDir dir;
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    argv.insert(argv.end(), GetParam().environment.begin(), GetParam().environment.end());
    argv.insert(argv.end(), {(appDir() / "tunewright").string(), "--screenshot", (dir / "shot.png").string(),
                                exampleSong().string()});
    const ProcessResult r = runProcess(argv);
    if (GetParam().refused) {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind("tunewright: no display found: run it in a desktop session, or under xvfb-run", 0), 0u)
            << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "shot.png"));
    } else {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(dir / "shot.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, NoDisplay,
    ::testing::Values(DisplayCase{"DefaultPlatform", {"-u", "QT_QPA_PLATFORM"}, true},
        DisplayCase{"EmptyPlatform", {"QT_QPA_PLATFORM="}, true},
        DisplayCase{"Xcb", {"QT_QPA_PLATFORM=xcb"}, true},
        DisplayCase{"WaylandThenXcb", {"QT_QPA_PLATFORM=wayland;xcb"}, true},
        DisplayCase{"Offscreen", {"QT_QPA_PLATFORM=offscreen"}, false}),
    [](const ::testing::TestParamInfo<DisplayCase>& c) { return std::string(c.param.name); });

} // namespace
} // namespace tw::test
