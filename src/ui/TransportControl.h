// The transport the main window shows as MMControl1: Rewind, Play, Play from Current Slot
// and Stop buttons that drive a player and follow its DeviceMode.
#pragma once

#include "playback/SequencerPlayer.h"

#include <QWidget>

class QToolButton;

namespace tw::ui {

class TransportControl final : public QWidget {
    Q_OBJECT
public:
    explicit TransportControl(SequencerPlayer& player, QWidget* parent = nullptr);

    QToolButton* rewindButton() const { return m_rewind; }
    QToolButton* playButton() const { return m_play; }
    QToolButton* stopButton() const { return m_stop; }
    QToolButton* playFromCurrentButton() const { return m_playFromCurrent; }

signals:
    // The window knows the current slot and plays from it.
    void playFromCurrentPressed();

private:
    void showMode(int mode);

    SequencerPlayer& m_player;
    QToolButton* m_rewind;
    QToolButton* m_play;
    QToolButton* m_playFromCurrent;
    QToolButton* m_stop;
};

} // namespace tw::ui
