// Options > Key and Options > Guide Melody, and the tracks the Tracks dialog mutes and
// solos: how the song sounds for a singer. The session's choices, never written to the file;
// a status-bar note names each one that differs from plain playback.
#pragma once

#include "model/Song.h"
#include "model/TrackMix.h"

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

class SingAlong final : public QObject {
    Q_OBJECT
public:
    // Adds "&Key" (KeyMenu: KeyUp, KeyDown, OriginalKey, Key_-12 to Key_12) and "&Guide
    // Melody" (GuideMelody) to `options`, before `before` (at the end when null); the note is
    // SingAlongNote in the status bar.
    SingAlong(const Song& song, SequencerPlayer& player, QMenu& options, QAction* before, QStatusBar& statusBar,
        QObject* parent = nullptr);

    int key() const { return m_key; }
    void setKey(int semitones);
    void keyUp() { setKey(m_key + 1); }
    void keyDown() { setKey(m_key - 1); }

    const TrackMix& mix() const { return m_mix; }
    void setGuideMelody(bool on);
    void setMuted(int track, bool muted);
    void setSoloed(int track, bool soloed);

    // Another song: its own key, every track sounding; the guide stays as the singer set it.
    void songLoaded();
    // The melody track changed, or the song's notes moved: the player hears it at once.
    void apply();

    const QHash<QString, QAction*>& items() const { return m_items; }
    QLabel* label() const { return m_label; }

signals:
    void mixChanged();

private:
    void show();

    const Song& m_song;
    SequencerPlayer& m_player;
    int m_key = 0;
    TrackMix m_mix;
    QActionGroup* m_keys = nullptr;
    QAction* m_up = nullptr;
    QAction* m_down = nullptr;
    QAction* m_guide = nullptr;
    QLabel* m_label = nullptr;
    QHash<QString, QAction*> m_items;
};

} // namespace tw::ui
