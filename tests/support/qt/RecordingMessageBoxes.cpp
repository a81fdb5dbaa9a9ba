// The recording message boxes.
#include "RecordingMessageBoxes.h"

#include <QCursor>
#include <QGuiApplication>

namespace tw::test {

void RecordingMessageBoxes::show(const std::string& title, const std::string& text, MessageIcon icon)
{
    const QCursor* pointer = QGuiApplication::overrideCursor();
    m_messages.push_back({title, text, icon, pointer && pointer->shape() == Qt::BusyCursor});
}

std::vector<std::string> RecordingMessageBoxes::lines() const
{
    std::vector<std::string> lines;
    for (const RecordedMessage& m : m_messages)
        lines.push_back("[" + m.title + "] " + m.text + (m.icon == MessageIcon::Exclamation ? " (!)" : ""));
    return lines;
}

} // namespace tw::test
