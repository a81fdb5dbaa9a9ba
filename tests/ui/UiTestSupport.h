// What the window and dialog tests share: an open song put straight into the model and
// the fake player, and a way to work in a modal dialog while it is shown.
#pragma once

#include "support/qt/FakePlayer.h"
#include "model/Song.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tw::test {

// A note as the tests place it: slot, pitch, length in quarter notes.
struct PlacedNote {
    Slot slot;
    int pitch;
    double quarters = 1.0;
};

constexpr int kTestDivision = 96;

// Fills the song with one track per list (at most 15) over slots 0..songLength, marks the
// boxes beyond them absent and opens the song in the player, as a good load leaves them.
inline void openSong(Song& song, FakePlayer& player, const std::vector<std::vector<PlacedNote>>& tracks,
    Slot songLength)
{
    song.Division = kTestDivision;
    song.TrackCount = static_cast<int>(tracks.size());
    song.TrackList.assign(tracks.size(), TrackRec{});
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        song.TrackList[t].createSlots(songLength);
        for (const PlacedNote& n : tracks[t]) {
            NoteRec note{};
            note.Time = static_cast<std::int64_t>(n.quarters * kTestDivision);
            note.Status = 0x90;
            note.Pitch = static_cast<std::uint8_t>(n.pitch);
            song.TrackList[t].addNote(n.slot, note);
        }
    }
    song.TrackVisibilityList.assign(static_cast<std::size_t>(song.TrackCount), kTrackShown);
    song.SongLength = songLength;
    song.Lyrics().recreate(songLength, song.Division);
    song.Current() = 0;
    player.setSongFacts("song.mid", songLength);
    player.setFileName("song.mid");
    player.Open();
}

// Runs `whileOpen` once the dialog is up, then checks that it closed the dialog (a dialog
// left open would hang the test, so it is closed then and the test fails).
template <typename Show>
void whileModal(QDialog& dialog, Show show, const std::function<void()>& whileOpen)
{
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        EXPECT_TRUE(dialog.isVisible());
        whileOpen();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.done(QDialog::Rejected);
        }
    });
    show();
    EXPECT_TRUE(ran);
}

} // namespace tw::test
