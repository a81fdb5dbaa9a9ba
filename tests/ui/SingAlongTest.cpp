// Options > Key, Options > Guide Melody, and the Tracks dialog's Sound and Solo boxes: what
// reaches the player at once, what the status bar says, and what a new song starts from.
#include "ScriptedWindowTest.h"

#include "support/MidiBuilder.h"
#include "support/TestPaths.h"
#include "ui/EditCommands.h"
#include "ui/SingAlong.h"
#include "ui/TracksDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// Works the window through its menu items and the Tracks dialog, then compares two results: what
// the fake player holds, as a key and a list of silenced tracks, and what the label in the status
// bar reads. Mute, solo and the guide melody all end in that one list, and the chosen key and the
// notes' transposition in that one key, so the tests check how the choices combine. Each test
// shows the window, then opens a song of three voices written to a temporary directory.
class SingAlongTest : public ScriptedWindowTest {
protected:
    // A tempo chunk and three voices, chunks 1 to 3 on channels 1 to 3.
    void openThreeVoices(const char* name)
    {
        MidiBuilder file(1, 96);
        file.addTrack().tempo(0, 500000).endOfTrack();
        // Channels count from 0 here, and each voice lies four semitones above the one before: 60
        // and 62, 64 and 66, 68 and 70.
        for (int channel = 0; channel < 3; ++channel)
            file.addTrack()
                .noteOn(0, channel, 60 + 4 * channel)
                .noteOff(96, channel, 60 + 4 * channel)
                .noteOn(0, channel, 62 + 4 * channel)
                .noteOff(96, channel, 62 + 4 * channel)
                .endOfTrack();
        window->fileCommands().openAtStart(QString::fromStdString(file.writeTo(dir / name).string()));
        // Four chunks but three tracks: the tempo chunk is not listed, so TrackList[0] comes from
        // chunk 1 and track numbers equal chunk numbers.
        ASSERT_EQ(song.TrackList.size(), 3u);
    }

    ui::SingAlong& singAlong() { return window->singAlong(); }
    // A label counts as visible only once its window is shown, so without window->show() this is
    // empty whatever the text.
    QString note() const { return window->singAlong().label()->isVisible() ? window->singAlong().label()->text() : QString(); }
    std::vector<int> silencedChunks() const
    {
        std::vector<int> chunks;
        // Keeps the player's order, so the comparisons below check the order as well as the
        // chunks.
        for (const TrackOrigin& origin : player.SilencedTracks())
            chunks.push_back(origin.Chunk);
        return chunks;
    }

    TempDir dir;
};

TEST_F(SingAlongTest, TheKeyMenuMovesTheKeyAnOctaveEitherWayAndTheStatusBarSaysSo)
{
    window->show();
    openThreeVoices("song.mid");
    auto* options = window->menuBar()->findChild<QMenu*>("OptionsMenu");
    const QList<QAction*> items = options->actions();
    // Places are compared with each other, so other items may stand between these.
    const auto at = [&](const char* name) { return items.indexOf(window->menuItem(name)); };
    EXPECT_LT(at("Speed"), at("Key"));
    EXPECT_LT(at("Key"), at("GuideMelody"));
    EXPECT_LT(at("GuideMelody"), at("TapOffset"));
    EXPECT_EQ(window->menuItem("Key")->text(), "&Key");
    EXPECT_EQ(window->menuItem("KeyUp")->shortcut(), QKeySequence("Ctrl+Shift+Up"));

    trigger("KeyUp");
    trigger("KeyUp");
    EXPECT_EQ(player.Key(), 2);
    EXPECT_EQ(note(), "Key +2");
    EXPECT_TRUE(window->menuItem("Key_2")->isChecked());
    // Five steps down from +2 end at -3, passing through 0.
    for (int i = 0; i < 5; ++i)
        trigger("KeyDown");
    EXPECT_EQ(player.Key(), -3);
    // The label writes a true minus sign, U+2212, not a hyphen.
    EXPECT_EQ(note(), QString("Key \u22123"));
    trigger("OriginalKey");
    EXPECT_EQ(player.Key(), 0);
    EXPECT_EQ(note(), "");

    trigger("Key_12");
    EXPECT_FALSE(window->menuItem("KeyUp")->isEnabled());
    trigger("KeyUp"); // disabled: nothing happens
    EXPECT_EQ(player.Key(), 12);
    EXPECT_TRUE(song.TrackList[0].Origin == (TrackOrigin{1, -1})) << "the file is not changed by the key";
}

TEST_F(SingAlongTest, SoundSoloAndTheGuideSilenceTracksAtOnceAndANewSongStartsPlain)
{
    window->show();
    openThreeVoices("first.mid");
    ui::TracksDialog& tracks = window->tracksDialog();
    // The first function opens the dialog and the second works in it while it is open, closing it
    // at the end.
    whileModal(tracks, [&] { trigger("TrackView"); }, [&] {
        ASSERT_NE(tracks.soundBox(3), nullptr);
        EXPECT_EQ(tracks.soundBox(4), nullptr);
        EXPECT_TRUE(tracks.soundBox(2)->isChecked());
        EXPECT_FALSE(tracks.soloBox(2)->isChecked());

        tracks.soundBox(2)->click();
        EXPECT_EQ(silencedChunks(), (std::vector<int>{2}));
        EXPECT_EQ(note(), "Muted: track 2");

        // Solo silences the tracks without it, here 1 and 2. Track 2 is muted as well but is
        // listed once.
        tracks.soloBox(3)->click();
        EXPECT_EQ(silencedChunks(), (std::vector<int>{1, 2}));
        tracks.soloBox(1)->click();
        EXPECT_EQ(silencedChunks(), (std::vector<int>{2})) << "track 2 is soloed out and muted";
        EXPECT_EQ(note(), "Solo: tracks 1, 3 · Muted: track 2");

        tracks.melodyChoice(3)->click(); // the melody, which the guide then silences
        tracks.close();
    });
    // Turns the guide off. Track 3 is silenced although it is soloed, so the guide outranks solo,
    // and track 1 alone still sounds.
    window->menuItem("GuideMelody")->trigger();
    EXPECT_FALSE(window->menuItem("GuideMelody")->isChecked());
    EXPECT_EQ(silencedChunks(), (std::vector<int>{2, 3}));
    EXPECT_EQ(note(), "Melody silent · Solo: tracks 1, 3 · Muted: track 2");
    // Leaves the key at -1, so that the 0 expected after the next song opens shows a real reset.
    trigger("KeyDown");

    // Another song: its own key and every track, but still no guide melody.
    openThreeVoices("second.mid");
    EXPECT_EQ(player.Key(), 0);
    EXPECT_FALSE(window->menuItem("GuideMelody")->isChecked());
    // The guide is still off, so the new song's own melody track, if it has one, is silent from
    // the start.
    const std::vector<int> melodyOnly = song.MelodyTrack > 0 ? std::vector<int>{song.MelodyTrack} : std::vector<int>{};
    EXPECT_EQ(silencedChunks(), melodyOnly);
    whileModal(tracks, [&] { trigger("TrackView"); }, [&] {
        for (int t = 1; t <= 3; ++t) {
            EXPECT_TRUE(tracks.soundBox(t)->isChecked()) << "track " << t;
            EXPECT_FALSE(tracks.soloBox(t)->isChecked()) << "track " << t;
        }
        tracks.close();
    });
    // Turns the guide back on, after which nothing is silenced and the label has nothing left to
    // say.
    window->menuItem("GuideMelody")->trigger();
    EXPECT_TRUE(player.SilencedTracks().empty());
    EXPECT_EQ(note(), "");
}

// Song > Transpose Notes moves the notes themselves: the player, which plays the song as it
// was loaded, moves them too, on top of the key, and back with Undo.
TEST_F(SingAlongTest, TransposedNotesSoundTransposedUnderAnyKey)
{
    window->show();
    openThreeVoices("song.mid");
    // The player gets the sum of both: 0 + 3 = 3, then -1 + 3 = 2 after KeyDown, while the label
    // keeps to the -1.
    window->editCommands().transposeNotes(3);
    EXPECT_EQ(player.Key(), 3);
    trigger("KeyDown");
    EXPECT_EQ(player.Key(), 2);
    EXPECT_EQ(note(), QString("Key \u22121")) << "the key the singer chose, not the notes'";
    // Undo takes back the transposition and not the later KeyDown, which is no step in the
    // history: -1 + 0 = -1, and Redo brings back 2.
    trigger("Undo");
    EXPECT_EQ(player.Key(), -1);
    trigger("Redo");
    EXPECT_EQ(player.Key(), 2);
}

} // namespace
} // namespace tw::test
