// The first-paint report. The process's start is the one the kernel records for it, field 22
// of /proc/self/stat in clock ticks (1/100 s) since boot, read against CLOCK_BOOTTIME, the clock
// it counts on: so the figure takes in loading the program and its libraries, which a clock
// read in main would miss. The start is rounded down to its tick, so the figure is late by
// less than 10 ms, never early.
#include "FirstPaint.h"

#include <functional>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tw::window {

namespace {

// Milliseconds since the process started, or a negative number when /proc does not say.
double msSinceProcessStart()
{
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    // Field 2 is the program's name in parentheses and may hold both spaces and parentheses:
    // the fields are counted from after the last ')', which ends it.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(nameEnd + 1)); // from field 3 on
    std::string skipped;
    for (int field = 3; field < 22; ++field)
        fields >> skipped;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks))
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget& view, std::function<bool()> songShown) : QObject(&view), m_songShown(std::move(songShown))
    {
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_songShown()) {
            m_seen = true;
            // Taken as the paint starts: a paint of the picture takes a few milliseconds,
            // and the window may go on with other work (the synthesizer) before it is idle.
            const double ms = msSinceProcessStart();
            QTimer::singleShot(0, this, [ms] {
                if (ms < 0) {
                    std::fprintf(stderr, "tunewright: cannot read the process's start from /proc/self/stat\n");
                    QCoreApplication::exit(1);
                    return;
                }
                std::printf("first paint: %.0f ms after the process started\n", ms);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_songShown;
    bool m_seen = false;
};

} // namespace

bool firstPaintTimed()
{
    const char* value = std::getenv("TW_FIRST_PAINT");
    return value && *value;
}

void reportFirstPaint(QWidget& scoreView, std::function<bool()> songShown)
{
    new PaintWatch(scoreView, std::move(songShown));
}

} // namespace tw::window
