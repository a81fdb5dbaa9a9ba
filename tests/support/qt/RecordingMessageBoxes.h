// Message boxes that are not shown but written down, with the pointer that was showing.
#pragma once

#include "model/Failure.h"
#include "ui/MessageBoxes.h"

#include <deque>
#include <string>
#include <vector>

namespace tw::test {

struct RecordedMessage {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool busyPointer = false; // the arrow-and-hourglass pointer was up
};

// Also the question about unsaved changes, answered as the test says beforehand; a question
// with no answer given fails the test and is answered with Cancel.
class RecordingMessageBoxes final : public MessageSink, public ui::SaveQuestion {
public:
    void show(const std::string& title, const std::string& text, MessageIcon icon) override;
    ui::SaveAnswer askSaveChanges(const QString& name) override;

    RecordingMessageBoxes& answer(ui::SaveAnswer answer)
    {
        m_answers.push_back(answer);
        return *this;
    }
    // The names the question was asked about, in order.
    const std::vector<QString>& questions() const { return m_questions; }

    const std::vector<RecordedMessage>& messages() const { return m_messages; }
    // Each message as one line, "[TITLE] TEXT", with " (!)" for the exclamation icon.
    std::vector<std::string> lines() const;
    void forget() { m_messages.clear(); }

private:
    std::vector<RecordedMessage> m_messages;
    std::deque<ui::SaveAnswer> m_answers;
    std::vector<QString> m_questions;
};

} // namespace tw::test
