// What the window remembers between runs, in the user's settings of the application's
// organization and name: its size and place, its docks, the zoom, the recently opened files and the
// offset taken off tapped lyrics and the form LRC files are exported in.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace tw::ui {

class WindowMemory {
public:
    // Until it is switched on, nothing is read (all is empty) and nothing is written: a
    // window in a test or a screenshot neither depends on the user's settings nor changes them.
    void switchOn() { m_on = true; }

    // Empty before the first run.
    QByteArray geometry() const;
    void setGeometry(const QByteArray& geometry);
    // The docks' places and which are shown, as QMainWindow::saveState gives them; empty
    // before the first run.
    QByteArray dockState() const;
    void setDockState(const QByteArray& state);
    // None before the first run and for a value that is no zoom.
    std::optional<double> zoom() const;
    void setZoom(double zoom);
    QStringList recentFiles() const;
    void setRecentFiles(const QStringList& paths);
    // Milliseconds; 0 before the first run and for a value that is no whole number.
    int tapOffsetMs() const;
    void setTapOffsetMs(int ms);
    // False before the first run.
    bool enhancedLrc() const;
    void setEnhancedLrc(bool enhanced);
    // Whether saving also writes the lyrics as lyric events into the melody track, for a song
    // whose file had no such copy.
    bool lyricEvents() const;
    void setLyricEvents(bool write);

private:
    bool m_on = false;
};

} // namespace tw::ui
