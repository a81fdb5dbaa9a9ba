// What the tool's export commands share: progress on a terminal, the fonts' application, and
// the song loaded with its events for the synthesizer.
#pragma once

#include "Tool.h"

#include <QGuiApplication>

#include <memory>
#include <string>

namespace tw::kar {

// The work's share done, on one line of standard error that each report overwrites; only
// when standard error is a terminal.
class TerminalProgress {
public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;
    void report(double fraction);

private:
    bool m_shown;
    int m_last = -1;
};

// The application the fonts need, drawing offscreen when no display is asked for; Qt's
// critical notes go to standard error under `command`'s name.
std::unique_ptr<QGuiApplication> fontApplication(const char* command);

// The song at `input` with its events for the synthesizer. Throws RuntimeFailure naming the
// file when it cannot be read.
ToolLoad loadForExport(const std::string& input, LoadAs as);

} // namespace tw::kar
