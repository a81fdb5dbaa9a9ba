// The transport's button presses, shared by every player: notifications first, then the
// player's own action.
#include "playback/SequencerPlayer.h"

namespace tw {

void SequencerPlayer::pressRewind()
{
    // Nothing is raised while nothing is open.
    if (DeviceMode() == kModeNotOpen)
        return;
    bool cancel = false;
    emit RewindPressed(cancel);
    if (!cancel)
        rewindToStart();
}

void SequencerPlayer::pressPlay()
{
    if (DeviceMode() == kModeNotOpen || !Playable())
        return;
    emit PlayPressed();
    // A button press never blocks the window, whatever Wait says for the program's plays.
    const bool wait = m_wait;
    m_wait = false;
    Play();
    m_wait = wait;
    m_playFromTransport = DeviceMode() == kModePlaying;
}

void SequencerPlayer::pressStop()
{
    if (DeviceMode() == kModeNotOpen)
        return;
    emit StopPressed();
    m_playFromTransport = false;
    Stop();
}

} // namespace tw
