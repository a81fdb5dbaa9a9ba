// Playback following: the window's handlers for the player's notifications, which paint
// the playing slot green, show the lyrics as they are reached and turn the page.
#pragma once

#include "model/Song.h"
#include "playback/SequencerPlayer.h"
#include "score/ScoreDrawer.h"

#include <optional>
#include <string>

namespace tw {

// What following needs of the window it follows in.
class FollowingWindow {
public:
    virtual ~FollowingWindow() = default;
    // HScroll1's value: the page's first slot.
    virtual Slot FirstVisibleSlot() const = 0;
    // Sets HScroll1's value; a change runs the window's scroll handler, which redraws the
    // page and sets the player's From. False, and nothing changed, when the scroll bar
    // cannot take the value.
    virtual bool setFirstVisibleSlot(Slot f) = 0;
    // Puts text of the song (Windows-1252 bytes) into the lyric box Text1.
    virtual void setLyricText(const std::string& bytes) = 0;
    // The score drawing of the page, on the score view's canvas.
    virtual ScoreDrawer& drawer() = 0;
};

class PlaybackFollower {
public:
    PlaybackFollower(const Song& song, SequencerPlayer& player, FollowingWindow& window)
        : m_song(song), m_player(player), m_window(window) {}

    // The transport's rewind: cancelled, and done here instead (stop, first page).
    void RewindPressed(bool& cancel);
    void PlayPressed();
    // Stops following, and redraws the page where playback got to without the green marks.
    void StopPressed();
    void StatusTick();
    // A play from the transport has ended: the page as it was, From at its first slot.
    void PlayerResync();

private:
    // A slot of an open song, 0..SongLength; nothing else is drawn from or turned to.
    bool inSong(Slot s) const;
    // What Enter would store over: the selected syllable's text, empty when the current slot
    // has none selected, nothing when the slot lies outside the lyric array.
    std::optional<std::string> selectedLyric() const;
    // The play tick within slot p; nothing outside the lyric array.
    std::optional<Tick> tickIn(Slot p) const;
    // The syllable sung at that tick: the last one at or before it, when the play has
    // reached it since the previous tick; else nothing.
    std::optional<std::string> sungLyric(Slot p, std::optional<Tick> tick) const;
    void forgetTicks();
    // The page start to turn to for a tick at p: the largest multiple of the page turn (12
    // at the window's starting size, the slots of all the page's rows less two) after the previous tick's position and at or before
    // p, or p itself when it is a multiple.
    std::optional<Slot> pageTurnFor(Slot p) const;
    void drawSlotIn(int colour, Slot s);
    void showStoppedPage();
    void showCurrentLyric();

    const Song& m_song;
    SequencerPlayer& m_player;
    FollowingWindow& m_window;
    // The position the previous tick of this play saw; none before the play's first tick.
    std::optional<Slot> m_lastTick;
    // The play tick the previous tick of this play saw, within its slot.
    std::optional<Tick> m_lastPlayTick;
};

} // namespace tw
