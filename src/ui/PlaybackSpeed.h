// Options > Speed: the rehearsal speed the song plays at, 50 % to 150 % in steps of 5, with
// Slower and Faster, and a note in the status bar while it is not the song's own speed.
#pragma once

#include <QHash>
#include <QObject>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;

namespace tw {
class SequencerPlayer;
}

namespace tw::ui {

class PlaybackSpeed final : public QObject {
    Q_OBJECT
public:
    // Fills `menu`; the items are named "Slower", "Faster" and "Speed_50" to "Speed_150".
    PlaybackSpeed(SequencerPlayer& player, QMenu& menu, QStatusBar& statusBar, QObject* parent = nullptr);

    int percent() const;
    void setPercent(int percent);
    void slower();
    void faster();

    const QHash<QString, QAction*>& items() const { return m_items; }
    QLabel* label() const { return m_label; } // SpeedNote in the status bar

private:
    void show();

    SequencerPlayer& m_player;
    QActionGroup* m_group = nullptr;
    QAction* m_slower = nullptr;
    QAction* m_faster = nullptr;
    QLabel* m_label = nullptr;
    QHash<QString, QAction*> m_items;
};

} // namespace tw::ui
