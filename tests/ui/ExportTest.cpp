// File > Export MP3+G and Export Video from the window: the files written whole through the
// progress dialog, as the session plays the song, or nothing at all after a cancel or a failure.
#include "ScriptedWindowTest.h"

#include "support/MediaDecode.h"
#include "support/MidiBuilder.h"
#include "support/TestPaths.h"
#include "ui/ExportCommands.h"
#include "ui/PlaybackSpeed.h"

#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Drives the window's two export commands with a scripted file dialog and recorded messages, and
// judges them by the files left on disk. A test first calls openSong, which writes a short MIDI
// file into the temporary folder and loads it, then queues a file name and runs an export. The
// outcome is read from the return value, the status bar, the messages and a listing of the folder.
// Since the song lies in that folder too, song.mid shows up whenever the folder itself is listed.
class ExportTest : public ScriptedWindowTest {
protected:
    // The export commands get the same scripted dialog and message recorder as the tests read, so
    // no export waits for a person.
    ExportTest()
    {
        window->exportCommands().setFileDialog(dialog);
        window->exportCommands().setMessages(messages);
    }

    // Eight seconds of quarter notes at 120 beats a minute, a syllable on each of the first four.
    void openSong(bool withLyrics = true)
    {
        // Sixteen quarter notes of half a second each make the eight seconds.
        const fs::path file = quarterNoteSong(16, 8).writeTo(dir / "song.mid");
        window->fileCommands().openAtStart(QString::fromStdString(file.string()));
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list here.
        ASSERT_TRUE(messages.messages().empty()) << messages.lines().front();
        // The first element spells out std::pair so that the bare braces after it take the same
        // type.
        if (withLyrics)
            for (const auto& [slot, text] : {std::pair{4, "\\Twin"}, {8, "kle"}, {12, " twin"}, {16, "kle"}})
                song.Lyrics().set(slot, text);
        // The menu is not opened on screen, so the signal it gives on opening is sent by hand
        // before a test reads whether its items are enabled.
        emit window->menuBar()->findChild<QMenu*>("FileMenu")->aboutToShow();
    }

    // The answer is queued first because the command asks for the name while it runs. The result
    // is true only for a finished export.
    bool exportTo(const fs::path& cdg)
    {
        dialog.choose(QString::fromStdString(cdg.string()));
        return window->exportCommands().exportMp3g();
    }

    std::vector<std::string> filesIn(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order; sorting lets the tests compare with an exact
        // list, so a leftover file fails them as well as a missing one.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

TEST_F(ExportTest, Mp3gWritesThePairBesideEachOtherAndSaysSo)
{
    EXPECT_FALSE(window->menuItem("ExportMp3g")->isEnabled()) << "no song yet";
    openSong();
    EXPECT_TRUE(window->menuItem("ExportMp3g")->isEnabled());
    fs::create_directory(dir / "out");
    ASSERT_TRUE(exportTo(dir / "out" / "sung.cdg")) << messages.lines().front();
    EXPECT_EQ(dialog.requests().back().kind, ui::FileKind::Cdg);
    // The proposed name is the song's own path with the new extension, whatever folder is chosen
    // afterwards.
    EXPECT_EQ(dialog.requests().back().fileName.toStdString(), (dir / "song.cdg").string());
    EXPECT_EQ(filesIn(dir / "out"), (std::vector<std::string>{"sung.cdg", "sung.mp3"}));
    // About nine seconds of graphics: the song, its last note's release, the MP3's delay.
    const auto packets = fs::file_size(dir / "out" / "sung.cdg") / 24;
    EXPECT_EQ(fs::file_size(dir / "out" / "sung.cdg") % 24, 0u);
    // CD+G holds 300 packets of 24 bytes a second, so the bounds are 2400 and 4200 packets; nine
    // seconds would be 2700.
    EXPECT_GT(packets, 8u * 300);
    EXPECT_LT(packets, 14u * 300);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(status().toStdString(), "Exported the song to sung.cdg and sung.mp3");
    EXPECT_EQ(window->exportCommands().progressDialog(), nullptr);
}

TEST_F(ExportTest, VideoAsksItsSizeThenItsName)
{
    openSong();
    EXPECT_TRUE(window->menuItem("ExportVideo")->isEnabled());
    int asked = 0;
    window->exportCommands().setFormatQuestion([&]() -> std::optional<screens::VideoFormat> {
        // The first call answers nullopt, as a cancelled question does; the second gives the
        // format.
        return ++asked == 1 ? std::nullopt : std::optional(screens::VideoFormat{1920, 1080, 30});
    });
    EXPECT_FALSE(window->exportCommands().exportVideo()) << "the size question cancelled";
    // No file dialog was requested, which shows that the size comes first and that cancelling it
    // ends the command.
    EXPECT_TRUE(dialog.requests().empty());

    dialog.choose(QString::fromStdString((dir / "sung.mp4").string()));
    ASSERT_TRUE(window->exportCommands().exportVideo()) << messages.lines().front();
    EXPECT_EQ(dialog.requests().back().kind, ui::FileKind::Video);
    EXPECT_EQ(dialog.requests().back().fileName.toStdString(), (dir / "song.mp4").string());
    const MediaInfo info = probeMedia(dir / "sung.mp4");
    const StreamInfo& video = info.first(StreamKind::Video);
    EXPECT_EQ(video.width, 1920);
    EXPECT_EQ(video.height, 1080);
    EXPECT_EQ(status().toStdString(), "Exported the song to sung.mp4");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"song.mid", "sung.mp4"}));
}

TEST_F(ExportTest, Mp3gPlaysAtTheSessionsSpeed)
{
    openSong();
    ASSERT_TRUE(exportTo(dir / "normal.cdg"));
    // The song is not loaded again, so the second export has to pick up the new speed by itself.
    window->playbackSpeed().setPercent(150);
    ASSERT_TRUE(exportTo(dir / "fast.cdg"));
    // A constant bit rate: the MP3's size is its length. The release after the last note
    // is the same at both speeds.
    const double normal = static_cast<double>(fs::file_size(dir / "normal.mp3"));
    const double fast = static_cast<double>(fs::file_size(dir / "fast.mp3"));
    // At 150 percent eight seconds shrink to about 5.3. With roughly one second of unchanged tail
    // that is 6.3 against 9, a ratio near 0.7, well inside the bounds.
    EXPECT_LT(fast, 0.85 * normal);
    EXPECT_GT(fast, 0.55 * normal);
    EXPECT_LT(fs::file_size(dir / "fast.cdg"), fs::file_size(dir / "normal.cdg"));
}

TEST_F(ExportTest, CancelAndFailureLeaveNoFileAndSaySo)
{
    openSong();
    // Cancel as soon as the dialog is up.
    QTimer::singleShot(0, window.get(), [&] {
        // The timer fires only when the export lets events run, and by then the dialog must exist.
        // A failed ASSERT leaves just this lambda, before the null pointer is used.
        ASSERT_NE(window->exportCommands().progressDialog(), nullptr);
        window->exportCommands().progressDialog()->findChild<QPushButton*>()->click();
    });
    EXPECT_FALSE(exportTo(dir / "cancelled.cdg"));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages().back().text, "The export was cancelled. No file was written.");

    // The folder "missing" is never created, so the files cannot be opened for writing there.
    EXPECT_FALSE(exportTo(dir / "missing" / "sung.cdg"));
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_NE(messages.messages().back().text.find("could not be exported to " + (dir / "missing" / "sung.cdg").string()),
        std::string::npos)
        << messages.messages().back().text;
    EXPECT_NE(messages.messages().back().text.find("No file was written."), std::string::npos);
    // Checked after both attempts: neither a partial file nor the folder "missing" may remain.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"song.mid"});
}

TEST_F(ExportTest, ASongWithoutLyricsIsRefusedWithASentence)
{
    openSong(false);
    // The name is queued as for a good export, yet the command must return false and write
    // nothing.
    EXPECT_FALSE(exportTo(dir / "none.cdg"));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages().back().text.find("The song has no lyrics to show."), std::string::npos);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"song.mid"});
}

} // namespace
} // namespace tw::test
