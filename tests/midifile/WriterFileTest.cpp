// Saving to disk: the whole loaded file is read first and the target is replaced in one
// step, so saving over the loaded file works by any name, and a failed save leaves the
// target exactly as it was with no temporary file behind.
#include "WriterFixtures.h"

#include "midifile/AtomicFile.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t permissionsOf(const fs::path& path)
{
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// While it lives, the process (this thread) loses the capabilities that let root write
// into a folder whose permissions forbid it, so the permission case also runs as root.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[0].effective &= ~(1u << cap);
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// While it lives, a file may not grow beyond `bytes`: writes past it fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int);
};

class WriterFileTest : public ::testing::Test {
protected:
    // A MIDI file on disk, loaded as the window would load it.
    void loadMidi(const fs::path& path, int musicTracks = 2)
    {
        smallMidi(musicTracks).writeTo(path);
        loaded = loadSong(song, path.string(), hasKaraokeExtension(path.string()), sink);
        ASSERT_TRUE(loaded.ok) << loaded.failure;
    }

    Bytes save(const fs::path& target)
    {
        WriteKar(song, target.string(), loaded.songLength, sink);
        Bytes bytes = readBytes(target);
        written.add(bytes);
        return bytes;
    }

    void TearDown() override { written.checkWithMido(); }

    TempDir dir;
    Song song;
    LoadResult loaded;
    RecordingSink sink;
    WrittenFiles written;
};

TEST_F(WriterFileTest, SavesTheBytesTheWriterBuildsToANewFile)
{
    loadMidi(dir / "song.mid");
    song.Lyrics().set(4, "Hey");
    song.SongInfo1 = "A title";
    Bytes saved = save(dir / "song.kar");

    EXPECT_EQ(saved, BuildKar(song, readBytes(dir / "song.mid"), loaded.songLength, sink));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"song.mid", "song.kar"}));
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(permissionsOf(dir / "song.kar"), 0666u & ~mask);
}

// Saving over the loaded file, reached by its own name or another: the song is read whole
// first, so the result is the same as saving anywhere else.
TEST_F(WriterFileTest, SavingOverTheLoadedFileWorksByAnyName)
{
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "song.kar", dir / "link.kar");
    struct Spelling {
        const char* name;
        fs::path path;
    };
    const Spelling spellings[] = {
        {"the same name", dir / "song.kar"},
        {"through another folder and ..", dir / "sub" / ".." / "song.kar"},
        {"through a symbolic link", dir / "link.kar"},
    };
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.name);
        smallMidi(2).writeTo(dir / "song.mid");
        loadMidi(dir / "song.mid");
        song.Lyrics().set(0, "first");
        save(dir / "song.kar"); // a karaoke file to load and save over
        loaded = loadSong(song, (dir / "song.kar").string(), true, sink);
        ASSERT_TRUE(loaded.ok);
        Bytes before = readBytes(dir / "song.kar");

        song.Lyrics().set(2, std::string("second ") + s.name);
        Bytes expected = BuildKar(song, before, loaded.songLength, sink);
        EXPECT_EQ(save(s.path), expected);
        EXPECT_EQ(readBytes(dir / "song.kar"), expected);
        EXPECT_TRUE(fs::is_symlink(dir / "link.kar"));
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"song.mid", "song.kar", "link.kar", "sub"}));

        Song again;
        ASSERT_TRUE(loadSong(again, s.path.string(), true, sink).ok);
        EXPECT_EQ(again.Lyrics()(2), std::string("second ") + s.name);
    }
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(WriterFileTest, AnExistingTargetKeepsItsPermissions)
{
    loadMidi(dir / "song.mid");
    writeFile(dir / "out.kar", {'o', 'l', 'd'});
    fs::permissions(dir / "out.kar", fs::perms(0640));
    save(dir / "out.kar");
    EXPECT_EQ(permissionsOf(dir / "out.kar"), 0640u);
}

struct FailureCase {
    const char* name;
    // Arranges the failure and returns the target; the song is loaded from dir/song.mid.
    fs::path (*arrange)(const fs::path& dir, Song& song);
    const char* mentions; // a part of the failure's text: the path it names
    const char* message = nullptr; // the message shown on the way, if any
};

// What every failed save must leave: the target as it was (or still absent), nothing new
// in its folder, and a failure text that names the path and the reason.
TEST_F(WriterFileTest, AFailedSaveLeavesTheTargetAsItWas)
{
    const FailureCase cases[] = {
        {"the loaded file was deleted",
            [](const fs::path& d, Song&) {
                fs::remove(d / "song.mid");
                return d / "out.kar";
            },
            "song.mid"},
        {"the loaded file is no longer a file of tracks",
            [](const fs::path& d, Song&) {
                MidiBuilder changed = smallMidi(2);
                changed.track(2).tag("JUNK");
                changed.writeTo(d / "song.mid");
                return d / "out.kar";
            },
            "song.mid", "Uh oh.  Saving Problem.  Contact Author."},
        {"a lyric too long for the file",
            [](const fs::path& d, Song& s) {
                s.Lyrics().set(1, std::string(256, 'x'));
                return d / "out.kar";
            },
            "255"},
        {"the target's folder does not exist",
            [](const fs::path& d, Song&) { return d / "missing" / "out.kar"; }, "missing/out.kar"},
        {"the target is a folder with files in it",
            [](const fs::path& d, Song&) {
                fs::create_directories(d / "taken.kar" / "inside");
                return d / "taken.kar";
            },
            "taken.kar"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        loadMidi(caseDir / "song.mid");
        writeFile(caseDir / "out.kar", {'k', 'e', 'e', 'p'});
        fs::path target = c.arrange(caseDir.path(), song);
        std::set<std::string> namesBefore = namesIn(caseDir.path());
        RecordingSink shown;
        try {
            WriteKar(song, target.string(), loaded.songLength, shown);
            ADD_FAILURE() << "saved anyway";
        } catch (const RuntimeFailure& failure) {
            EXPECT_PRED2(contains, failure.what(), c.mentions);
        }
        std::vector<ShownMessage> expectedMessages;
        if (c.message)
            expectedMessages.push_back({"Tunewright Creator", c.message, MessageIcon::None});
        EXPECT_EQ(shown.shown, expectedMessages);
        EXPECT_EQ(readBytes(caseDir / "out.kar"), (Bytes{'k', 'e', 'e', 'p'}));
        EXPECT_EQ(namesIn(caseDir.path()), namesBefore);
        if (fs::is_directory(target)) {
            EXPECT_TRUE(fs::exists(target / "inside"));
        }
    }
}

TEST_F(WriterFileTest, AFolderThatMayNotBeWrittenLeavesTheTargetAsItWas)
{
    fs::create_directory(dir / "locked");
    loadMidi(dir / "song.mid");
    writeFile(dir / "locked" / "out.kar", {'k', 'e', 'e', 'p'});
    fs::permissions(dir / "locked", fs::perms(0555));
    {
        WithoutPermissionOverride asUser;
        // access() judges root by its full capabilities, so try for real.
        int probe = ::open((dir / "locked" / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (probe >= 0) {
            ::close(probe);
            fs::remove(dir / "locked" / "probe");
            fs::permissions(dir / "locked", fs::perms(0755));
            GTEST_SKIP() << "this process may write into any folder";
        }
        try {
            WriteKar(song, (dir / "locked" / "out.kar").string(), loaded.songLength, sink);
            ADD_FAILURE() << "saved anyway";
        } catch (const RuntimeFailure& failure) {
            EXPECT_PRED2(contains, failure.what(), (dir / "locked" / "out.kar").string());
            EXPECT_PRED2(contains, failure.what(), "Permission denied");
        }
    }
    fs::permissions(dir / "locked", fs::perms(0755));
    EXPECT_EQ(readBytes(dir / "locked" / "out.kar"), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(namesIn(dir / "locked"), (std::set<std::string>{"out.kar"}));
}

// A write that fails part-way (the disk full, here a file size limit) removes the partial
// file and leaves the target alone.
TEST_F(WriterFileTest, AWriteThatFailsPartWayLeavesTheTargetAsItWas)
{
    loadMidi(dir / "song.mid", 6);
    writeFile(dir / "out.kar", {'k', 'e', 'e', 'p'});
    {
        FileSizeLimit limit(100);
        try {
            WriteKar(song, (dir / "out.kar").string(), loaded.songLength, sink);
            ADD_FAILURE() << "saved anyway";
        } catch (const RuntimeFailure& failure) {
            EXPECT_PRED2(contains, failure.what(), (dir / "out.kar").string());
            EXPECT_PRED2(contains, failure.what(), "writing failed");
        }
    }
    EXPECT_EQ(readBytes(dir / "out.kar"), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"song.mid", "out.kar"}));
}

// The loaded file changing under the save (cut shorter after the chunks were checked):
// the save fails and the target stays.
TEST_F(WriterFileTest, ASourceThatShrinksDuringTheCopyFailsTheSave)
{
    writeFile(dir / "source.bin", Bytes(100000, 0x5A));
    writeFile(dir / "out.kar", {'k', 'e', 'e', 'p'});
    FileSource source((dir / "source.bin").string());
    EXPECT_EQ(source.size(), 100000u);
    EXPECT_EQ(source.window(99990, 10)[9], 0x5A);
    fs::resize_file(dir / "source.bin", 50000);
    try {
        FileReplacement out((dir / "out.kar").string());
        out.write(Bytes{1, 2, 3});
        out.copy(source, 0, 100000);
        out.commit();
        ADD_FAILURE() << "saved anyway";
    } catch (const RuntimeFailure& failure) {
        EXPECT_PRED2(contains, failure.what(), "cannot save " + (dir / "out.kar").string());
        EXPECT_PRED2(contains, failure.what(), "became shorter");
    }
    EXPECT_EQ(readBytes(dir / "out.kar"), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"source.bin", "out.kar"}));
}

TEST_F(WriterFileTest, AnInputThatCannotBeReadIsNamed)
{
    for (const fs::path& bad : {dir / "absent.mid", dir.path()}) {
        try {
            FileSource file(bad.string());
            ADD_FAILURE() << bad << " was opened";
        } catch (const RuntimeFailure& failure) {
            EXPECT_PRED2(contains, failure.what(), "cannot read " + bad.string());
        }
    }
}

} // namespace
} // namespace tw::test
