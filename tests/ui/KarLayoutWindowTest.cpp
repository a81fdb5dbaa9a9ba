// Load KAR File of a karaoke file whose texts are all in its first track, through the
// window: every music track shown, the lyrics under their slots, a status bar line saying
// that the layout was converted (taken back at the next load), and Save writing the
// standard layout over it.
#include "ScriptedWindowTest.h"

#include "model/Texts.h"
#include "support/MidiBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/FileCommands.h"
#include "ui/MainWindow.h"

#include <utility>
#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using ui::MainWindow;

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every text in the first track, as accompaniment generators write them; two music tracks
// with notes at slots 0 and 4, and a half note at slot 0. The lyrics are at slots 2 and 4.
MidiBuilder allTextInTheFirstTrack()
{
    MidiBuilder file(1, 96);
    file.addTrack()
        .tempo(0, 500000)
        .text(0, "@KMIDI KARAOKE FILE")
        .text(0, "@IFrom a generator")
        .text(0, "@TTitle")
        .text(48, "\\Hel")
        .text(48, "lo")
        .endOfTrack();
    file.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).noteOn(0, 0, 64).noteOff(96, 0, 64).endOfTrack();
    file.addTrack().noteOn(0, 1, 48).noteOff(192, 1, 48).endOfTrack();
    return file;
}

class KarLayoutWindowTest : public ScriptedWindowTest {
protected:
    void load(const char* item, const fs::path& path)
    {
        dialog.choose(QString::fromStdString(path.string()));
        window->menuItem(item)->trigger();
    }

    TempDir dir;
};

TEST_F(KarLayoutWindowTest, ConvertedLayoutShowsEveryTrackAndSaysSo)
{
    const fs::path file = allTextInTheFirstTrack().writeTo(dir / "song.kar");
    const QString converted = QString::fromUtf8(texts::kLayoutConverted.data(), qsizetype(texts::kLayoutConverted.size()));
    load("LoadKAR", file);

    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    EXPECT_TRUE(status().contains(converted)) << status().toStdString();
    EXPECT_FALSE(song.SourceIsKar) << "every chunk after the first is music";
    EXPECT_EQ(song.TrackCount, 2);
    EXPECT_EQ(std::as_const(song).TrackVisibility(2), kTrackShown);
    EXPECT_EQ(std::as_const(song).TrackVisibility(3), kTrackAbsent);
    EXPECT_EQ(song.TargetPath, file.string()) << "Save writes back over it";
    EXPECT_EQ(song.FileInfo1, "From a generator");
    EXPECT_EQ(song.SongInfo1, "Title");
    const std::map<Slot, std::string> lyrics = {{2, "\\Hel"}, {4, "lo"}};
    EXPECT_EQ(song.Lyrics().nonEmpty(), lyrics);
    const auto& drawn = canvas.lines();
    for (const char* lyric : {"print 1700 3500 \"Hel\" c0 lyric", "print 2600 3500 \"lo\" c0 lyric"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), lyric), drawn.end()) << lyric;

    // Save writes the standard layout over the file; loaded again it needs no converting.
    // The loaded bytes stay aside, so that saving again still copies the music the song
    // describes, and go once another song loads.
    window->menuItem("Save")->trigger();
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    const Bytes first = readBytes(file);
    const std::string kept = song.SourcePath;
    EXPECT_NE(kept, file.string());
    EXPECT_TRUE(fs::exists(kept));
    window->menuItem("Save")->trigger();
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    EXPECT_EQ(readBytes(file), first) << "the second save wrote what the first did";
    load("LoadKAR", file);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(status().contains(converted)) << "the line went with the file it was about";
    EXPECT_TRUE(song.SourceIsKar);
    EXPECT_EQ(song.TrackCount, 2);
    EXPECT_EQ(song.Lyrics().nonEmpty(), lyrics);
    EXPECT_EQ(song.FileInfo1, "From a generator");

    // A MIDI load after a converted one takes the line back too.
    load("LoadKAR", allTextInTheFirstTrack().writeTo(dir / "other.kar"));
    EXPECT_TRUE(status().contains(converted)) << status().toStdString();
    load("LoadMID", file);
    EXPECT_FALSE(status().contains(converted));
    EXPECT_TRUE(dialog.allAnswered());
}

} // namespace
} // namespace tw::test
