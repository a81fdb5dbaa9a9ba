// Message boxes that are not shown but written down, with the pointer that was showing.
#pragma once

#include "model/Failure.h"

#include <string>
#include <vector>

namespace tw::test {

struct RecordedMessage {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool busyPointer = false; // the arrow-and-hourglass pointer was up
};

class RecordingMessageBoxes final : public MessageSink {
public:
    void show(const std::string& title, const std::string& text, MessageIcon icon) override;

    const std::vector<RecordedMessage>& messages() const { return m_messages; }
    // Each message as one line, "[TITLE] TEXT", with " (!)" for the exclamation icon.
    std::vector<std::string> lines() const;
    void forget() { m_messages.clear(); }

private:
    std::vector<RecordedMessage> m_messages;
};

} // namespace tw::test
