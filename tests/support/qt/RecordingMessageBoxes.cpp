// The recording message boxes.
#include "RecordingMessageBoxes.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace tw::test {

// Writes messages and save questions into lists instead of opening a window. Answers are queued by
// the test beforehand and used up first in, first out, one for each question.
void RecordingMessageBoxes::show(const std::string& title, const std::string& text, MessageIcon icon)
{
    // Null when no override pointer is set, which is recorded as not busy.
    const QCursor* pointer = QGuiApplication::overrideCursor();
    m_messages.push_back({title, text, icon, pointer && pointer->shape() == Qt::BusyCursor});
}

ui::SaveAnswer RecordingMessageBoxes::askSaveChanges(const QString& name)
{
    m_questions.push_back(name);
    // The question is already recorded here, so questions() lists it even when no answer was
    // waiting.
    if (m_answers.empty()) {
        ADD_FAILURE() << "asked to save changes to " << name.toStdString() << " with no answer given";
        return ui::SaveAnswer::Cancel;
    }
    const ui::SaveAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<std::string> RecordingMessageBoxes::lines() const
{
    std::vector<std::string> lines;
    for (const RecordedMessage& m : m_messages)
        lines.push_back("[" + m.title + "] " + m.text + (m.icon == MessageIcon::Exclamation ? " (!)" : ""));
    return lines;
}

} // namespace tw::test
