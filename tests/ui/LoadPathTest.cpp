// The window loads files through the core's load steps, as the command-line tool does, with
// the stepped fake player and with the FluidSynth player rendering offline: big songs the
// synthesizer once refused play, and a song it cannot play is still shown and edited.
#include "UiTestSupport.h"

#include "midifile/SongLoader.h"
#include "playback/FluidSynthPlayer.h"
#include "support/MidiBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "ui/FileCommands.h"
#include "ui/LyricEntry.h"
#include "ui/MainWindow.h"
#include "ui/TransportControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

#include <memory>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

std::string smallSoundFont()
{
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        std::error_code ec;
        if (fs::is_regular_file(path, ec))
            return path;
    }
    return {};
}

// 130 track chunks, more than the synthesizer plays side by side: notes in the first music
// track and in the last one.
MidiBuilder manyTracks()
{
    MidiBuilder file(1, 96);
    file.addTrack().tempo(0, 200'000).endOfTrack();
    file.addTrack().noteOn(0, 1, 50).noteOff(48, 1, 50).endOfTrack();
    for (int i = 2; i < 129; ++i)
        file.addTrack().endOfTrack();
    file.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).noteOn(0, 0, 64).noteOff(96, 0, 64).endOfTrack();
    return file;
}

// More than two million events: a million sixteenth notes, written with running status.
MidiBuilder manyEvents()
{
    MidiBuilder file(1, 96);
    file.addTrack().tempo(0, 200'000).endOfTrack();
    MidiTrack& track = file.addTrack().noteOn(0, 0, 60);
    for (int i = 0; i < 1'050'000; ++i)
        track.running(24, {60, 0}).running(0, {static_cast<std::uint8_t>(60 + i % 12), 80});
    track.running(24, {60, 0}).endOfTrack();
    return file;
}

// Beyond the ticks the synthesizer counts (2^31): the program reads it, the player cannot.
MidiBuilder beyondTheSynthesizersTicks()
{
    MidiBuilder file(1, 96);
    file.addTrack().endOfTrack();
    MidiTrack& track = file.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60);
    for (int i = 0; i < 9; ++i)
        track.noteOn(0x0FFFFFFF, 0, 62).noteOff(96, 0, 62);
    track.endOfTrack();
    return file;
}

struct LoadCase {
    const char* name;
    std::function<MidiBuilder()> file; // nothing: the example song
    bool playable;
    const char* whyNot = ""; // in the status bar when it cannot play
};

std::size_t notesOf(const Song& song)
{
    std::size_t notes = 0;
    for (const TrackRec& track : song.TrackList)
        notes += track.noteCount();
    return notes;
}

class LoadPath : public ::testing::TestWithParam<bool> { // true: the FluidSynth player
protected:
    LoadPath() { QApplication::setQuitOnLastWindowClosed(false); }

    void SetUp() override
    {
        if (GetParam()) {
            const std::string soundFont = smallSoundFont();
            if (soundFont.empty())
                GTEST_SKIP() << "no General MIDI SoundFont installed";
            player = std::make_unique<FluidSynthPlayer>(EngineSetup{AudioOutput::Offline, soundFont, 44'100});
        } else {
            fake = new FakePlayer;
            player.reset(fake);
        }
        window = std::make_unique<ui::MainWindow>(song, *player, &canvas);
        window->fileCommands().setMessages(messages);
        window->fileCommands().setQuestion(messages);
    }

    TempDir dir;
    Song song;
    RecordingCanvas canvas;
    RecordingMessageBoxes messages;
    FakePlayer* fake = nullptr;
    std::unique_ptr<SequencerPlayer> player;
    std::unique_ptr<ui::MainWindow> window;
};

TEST_P(LoadPath, TheWindowLoadsWhatTheToolLoadsAndPlaysWhatTheSynthesizerCan)
{
    const LoadCase cases[] = {
        {"the example song", {}, true},
        {"130 tracks", manyTracks, true},
        {"more than two million events", manyEvents, true},
        {"ticks beyond the synthesizer's", beyondTheSynthesizersTicks, false, "the song is too long for the player"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.file ? c.file().writeTo(dir / (std::string(c.name) + ".mid")) : exampleSong();
        const QString name = QString::fromStdString(path.string());
        if (fake && !c.playable)
            fake->setSongFacts(name, 0, false);

        messages.forget();
        window->fileCommands().openAtStart(name);
        EXPECT_EQ(messages.lines(), std::vector<std::string>{});

        // The same song as the core's load steps give the tool.
        Song expected;
        RecordingMessageBoxes toolMessages;
        ASSERT_TRUE(loadSong(expected, path.string(), false, toolMessages).ok);
        EXPECT_EQ(song.SourcePath, expected.SourcePath);
        EXPECT_EQ(song.TrackCount, expected.TrackCount);
        EXPECT_EQ(song.SongLength, expected.SongLength);
        EXPECT_EQ(notesOf(song), notesOf(expected));
        EXPECT_GT(notesOf(song), 0u);
        EXPECT_EQ(window->scrollBar()->value(), 0);
        EXPECT_FALSE(canvas.printsWith(" c0 music").empty()) << "its notes are drawn";

        EXPECT_EQ(player->Playable(), c.playable);
        auto& transport = *qobject_cast<ui::TransportControl*>(window->transport());
        EXPECT_EQ(transport.playButton()->isEnabled(), c.playable);
        const QString status = window->statusBar()->currentMessage();
        if (c.playable) {
            EXPECT_EQ(player->SongLength(), song.SongLength);
            EXPECT_FALSE(status.contains("cannot be played")) << status.toStdString();
            // The song plays: the first slot of it, from the transport.
            player->setFrom(0);
            player->setTo(1);
            player->setWait(true);
            player->Play();
            player->setWait(false);
            if (fake)
                fake->advanceTo(1);
            EXPECT_EQ(player->DeviceMode(), kModeStopped);
            EXPECT_EQ(player->PlayPosition(), 1);
        } else {
            EXPECT_TRUE(status.contains("This song cannot be played: ")) << status.toStdString();
            if (!fake) {
                EXPECT_TRUE(status.contains(c.whyNot)) << status.toStdString();
            }
            // Still edited: a column selected and a lyric stored, but no audition.
            window->pictureMousePressed(Qt::LeftButton, 1100);
            EXPECT_FALSE(window->lyricEntry().auditioning());
            window->pictureMousePressed(Qt::RightButton, 1100);
            window->lyricBox()->setText("still");
            window->addLyricButton()->click();
            EXPECT_EQ(song.Lyrics()(1), "still");
            messages.answer(ui::SaveAnswer::Discard); // for the next load
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPlayers, LoadPath, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "FluidSynth" : "Fake"; });

} // namespace
} // namespace tw::test
