// `cmake --install` into a staging folder: the programs, the helper where the tool looks for
// it, and the desktop entry, file type and icon in the shape the desktop's tools accept.
#include "support/Process.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A PNG's size from its IHDR chunk, which always comes first, after the 8-byte signature.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& path)
{
    const std::string bytes = readText(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto at = [&bytes](std::size_t i) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k)
            value = value << 8 | static_cast<unsigned char>(bytes[i + k]);
        return value;
    };
    return {at(16), at(20)};
}

// One staged install for the whole suite: with DESTDIR the files land under the staging
// folder with the paths the build fixed, the way a package is made.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_stage = std::make_unique<TempDir>();
        s_install = runProcess({"env", "DESTDIR=" + s_stage->path().string(), TW_CMAKE_COMMAND, "--install",
            TW_BINARY_DIR});
    }
    static void TearDownTestSuite() { s_stage.reset(); }

    void SetUp() override { ASSERT_EQ(s_install.exitCode, 0) << s_install.out << s_install.err; }

    // The staged copy of a path the program has when installed.
    static fs::path staged(const fs::path& installed) { return s_stage->path() / installed.relative_path(); }
    static fs::path data() { return staged(TW_INSTALL_DATADIR); }

    static std::unique_ptr<TempDir> s_stage;
    static ProcessResult s_install;
};

std::unique_ptr<TempDir> InstallTest::s_stage;
ProcessResult InstallTest::s_install;

TEST_F(InstallTest, ProgramsGoToBinAndTheToolFindsItsHelperAtTheFixedPath)
{
    const fs::path bin = staged(TW_INSTALL_BINDIR);
    EXPECT_TRUE(fs::exists(bin / "tunewright"));
    ASSERT_TRUE(fs::exists(bin / "tunewright-kar"));
    EXPECT_FALSE(fs::exists(bin / "tunewright-render")) << "the helper is no command of its own";

    // The staged tool has no helper beside it, so it runs the installed path, which is not
    // there outside the staging folder; the path it names must be the staged helper's.
    const ProcessResult r = runProcess({(bin / "tunewright-kar").string(), "render",
        exampleSong().string(), "/dev/null"});
    const std::string lead = "tunewright-kar render: cannot run ";
    ASSERT_EQ(r.err.compare(0, lead.size(), lead), 0) << r.err;
    const std::string named = r.err.substr(lead.size(), r.err.find(": ", lead.size()) - lead.size());
    EXPECT_EQ(fs::path(named).parent_path().filename(), "tunewright");
    EXPECT_TRUE(fs::exists(staged(named))) << named;
    EXPECT_NE(r.exitCode, 0);
}

// The tool's text converters, a module it loads when it first converts a text, sit at the
// path the tool has fixed, readable and not executable, as a private library should be.
TEST_F(InstallTest, TheToolFindsItsTextConvertersAtTheFixedPath)
{
    const fs::path module = staged(fs::path(TW_INSTALL_LIBDIR) / "tunewright" / "tunewright-textcodec.so");
    ASSERT_TRUE(fs::exists(module));
    EXPECT_EQ(fs::status(module).permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(fs::exists(staged(TW_INSTALL_BINDIR) / "tunewright-textcodec.so"));

    // Outside the staging folder the installed path is empty: a command that converts says
    // which file it could not load, and one that converts nothing does not need it.
    const fs::path tool = staged(TW_INSTALL_BINDIR) / "tunewright-kar";
    const ProcessResult dump = runProcess({tool.string(), "dump", exampleSong().string()});
    EXPECT_EQ(dump.exitCode, 1);
    const std::string lead = "tunewright-kar dump: the text converters could not be loaded: ";
    ASSERT_EQ(dump.err.compare(0, lead.size(), lead), 0) << dump.err;
    const std::string named = dump.err.substr(lead.size(), dump.err.find(": ", lead.size()) - lead.size());
    EXPECT_EQ(staged(named), module);
    const ProcessResult stats = runProcess({tool.string(), "stats", exampleSong().string()});
    EXPECT_EQ(stats.exitCode, 0) << stats.err;
}

TEST_F(InstallTest, DesktopEntryPassesValidation)
{
    const fs::path entry = data() / "applications" / "tunewright.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const ProcessResult r = runProcess({"desktop-file-validate", entry.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "") << "no warnings either";
}

// The entry must name the type the package defines, the program's file argument and an
// icon that is installed, or the desktop offers the program for nothing.
TEST_F(InstallTest, DesktopEntryOpensKaraokeAndMidiFilesWithItsIcon)
{
    const std::string entry = readText(data() / "applications" / "tunewright.desktop");
    EXPECT_NE(entry.find("\nExec=tunewright %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=audio/x-karaoke;audio/midi;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=tunewright\n"), std::string::npos) << entry;
    EXPECT_NE(readText(data() / "mime" / "packages" / "tunewright-karaoke.xml").find("type=\"audio/x-karaoke\""),
        std::string::npos);
}

// The shared database already counts *.kar as audio/midi, so the type must outweigh that
// glob; as a sub-class of audio/midi it keeps every MIDI player among the programs offered.
TEST_F(InstallTest, KarFilesGetTheKaraokeTypeASubClassOfMidi)
{
    TempDir mime;
    fs::create_directories(mime / "packages");
    fs::copy_file(data() / "mime" / "packages" / "tunewright-karaoke.xml", mime / "packages" / "tunewright-karaoke.xml");
    const ProcessResult r = runProcess({"update-mime-database", mime.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string globs = readText(mime / "globs2");
    const std::size_t glob = globs.find(":audio/x-karaoke:*.kar\n");
    ASSERT_NE(glob, std::string::npos) << globs;
    const std::size_t lineStart = globs.rfind('\n', glob) + 1;
    EXPECT_GT(std::stoi(globs.substr(lineStart, glob - lineStart)), 50) << globs;
    EXPECT_NE(readText(mime / "subclasses").find("audio/x-karaoke audio/midi\n"), std::string::npos);
}

TEST_F(InstallTest, IconComesInTheThemeSizesAndAsSvg)
{
    const fs::path hicolor = data() / "icons" / "hicolor";
    EXPECT_TRUE(fs::exists(hicolor / "scalable" / "apps" / "tunewright.svg"));
    for (const std::uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(hicolor / folder / "apps" / "tunewright.png"), std::make_pair(size, size)) << folder;
    }
}

} // namespace
} // namespace tw::test
