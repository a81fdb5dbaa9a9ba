// File dialogs for tests: one whose answers the test gives beforehand, one that is always
// cancelled. Both record what they were asked.
#pragma once

#include "ui/FileDialog.h"

#include <deque>
#include <optional>
#include <vector>

namespace tw::test {

class ScriptedFileDialog final : public ui::FileDialog {
public:
    // The next answer: this name chosen, or the dialog cancelled.
    ScriptedFileDialog& choose(const QString& name);
    ScriptedFileDialog& cancel();

    // A question with no answer left fails the test and is answered with Cancel.
    std::optional<QString> ask(const ui::FileDialogRequest& request) override;

    const std::vector<ui::FileDialogRequest>& requests() const { return m_requests; }
    bool allAnswered() const { return m_answers.empty(); }

private:
    struct Answer {
        bool cancel;
        QString name;
    };
    std::deque<Answer> m_answers;
    std::vector<ui::FileDialogRequest> m_requests;
};

// For tests that use the File menu's items without caring for files: every question is
// answered with Cancel.
class CancellingFileDialog final : public ui::FileDialog {
public:
    std::optional<QString> ask(const ui::FileDialogRequest& request) override
    {
        m_requests.push_back(request);
        return std::nullopt;
    }
    const std::vector<ui::FileDialogRequest>& requests() const { return m_requests; }

private:
    std::vector<ui::FileDialogRequest> m_requests;
};

} // namespace tw::test
