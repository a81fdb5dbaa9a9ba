// Tap mode: while the song plays, each Enter (or Space on the score) puts the lyrics panel's
// next syllable where the music is at that moment, Backspace takes the last one back and
// plays again from a little before it, and the whole pass becomes one step of the history.
#pragma once

#include "lyrics/Taps.h"
#include "model/Song.h"
#include "playback/SequencerPlayer.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace tw::ui {

class EditHistory;
class LyricsPanel;
class PageView;
class WindowMemory;

// How far before a syllable taken back the song plays again, in seconds of song time.
constexpr double kReplaySeconds = 2.0;

class TapMode final : public QObject {
    Q_OBJECT
public:
    // Keys are taken from `window` and what it holds; Space only while `score` has the
    // focus. `playFrom` starts the song at a slot as the transport would; `notice` puts a
    // line in the status bar.
    TapMode(Song& song, SequencerPlayer& player, PageView& page, LyricsPanel& panel, EditHistory& history,
        WindowMemory& memory, QWidget& window, QWidget& score, std::function<void(Slot)> playFrom,
        std::function<void(const QString&)> notice, QObject* parent = nullptr);
    ~TapMode() override;

    bool isOn() const { return m_on; }
    void setOn(bool on);

    // Milliseconds taken off every tap besides the output latency (late taps want more).
    int offsetMs() const { return m_offsetMs; }
    void setOffsetMs(int ms);
    // The offset the user chose in an earlier run.
    void recall();
    // Options > Tap Offset: asks for the offset in a small dialog.
    void askOffset(QWidget* parent);

    // The keys' work. tap() places the next syllable at the playing position; takeBack()
    // removes the last one placed in this pass and plays from kReplaySeconds before it.
    void tap();
    void takeBack();
    // Stop, the song's end and tap mode off end the pass: what it placed becomes one step.
    void endPass();
    bool passUnderWay() const { return m_pass.has_value(); }

signals:
    void switched(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pass {
        std::vector<lyrics::Syllable> syllables;
        std::size_t first = 0;
        std::vector<double> songSeconds; // of each tap kept
        lyrics::TapPlan plan;
    };

    bool startPass();
    // Where the music is now, in song seconds, less what the user hears late and the offset.
    double tapSongSeconds() const;
    // Puts the pass's taps on the song again, replacing what the last plan placed; false
    // (and the song as it was) when the song cannot hold a syllable.
    bool replan(Pass& pass);
    void drawSlot(Slot s);

    Song& m_song;
    SequencerPlayer& m_player;
    PageView& m_page;
    LyricsPanel& m_panel;
    EditHistory& m_history;
    WindowMemory& m_memory;
    QWidget& m_window;
    QWidget& m_score;
    std::function<void(Slot)> m_playFrom;
    std::function<void(const QString&)> m_notice;
    bool m_on = false;
    int m_offsetMs = 0;
    std::optional<Pass> m_pass;
};

} // namespace tw::ui
