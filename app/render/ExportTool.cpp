// The export commands' shared parts.
#include "ExportTool.h"

#include "model/Failure.h"

#include <cstdio>
#include <unistd.h>

namespace tw::kar {

// Gives the exports a progress display, a Qt application for fonts and a strict song load. The
// terminal test is made once, here, and both report and the destructor obey it, so redirected
// output gets no progress text.
TerminalProgress::TerminalProgress() : m_shown(isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress()
{
    // Ends the overwritten line, but only if a percentage was ever shown.
    if (m_shown && m_last >= 0)
        std::fputc('\n', stderr);
}

void TerminalProgress::report(double fraction)
{
    // Cuts to a whole percent, so 0.567 and 0.569 both give 56 and the second prints nothing.
    const int percent = static_cast<int>(fraction * 100);
    if (!m_shown || percent == m_last)
        return;
    m_last = percent;
    std::fprintf(stderr, "\r%3d %%", percent);
    std::fflush(stderr);
}

namespace {
// Qt's message handler is a plain function pointer and cannot capture, so the name is kept here.
// Only the pointer is stored; the text must stay valid.
const char* g_command = "";
}

std::unique_ptr<QGuiApplication> fontApplication(const char* command)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_command = command;
    // Qt's own notes (a missing runtime folder, say) are not the tool's to print.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::fprintf(stderr, "tunewright-kar %s: %s\n", g_command, message.toLocal8Bit().constData());
    });
    // Static because QGuiApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tunewright-kar";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

ToolLoad loadForExport(const std::string& input, LoadAs as)
{
    ToolLoad load = loadForTool(input, as, {}, LoadOptions{.playerEvents = true});
    if (!load.result.ok)
        throw RuntimeFailure(failureText(input, load.result));
    return load;
}

} // namespace tw::kar
