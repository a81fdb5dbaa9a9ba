// The scripted file dialog.
#include "ScriptedFileDialog.h"

#include <gtest/gtest.h>

namespace tw::test {

// Queues the test's answers and hands them out in order, one per ask(). The request is stored
// first, so it is on record even if no answer is left.
ScriptedFileDialog& ScriptedFileDialog::choose(const QString& name)
{
    m_answers.push_back({false, name});
    return *this;
}

ScriptedFileDialog& ScriptedFileDialog::cancel()
{
    m_answers.push_back({true, QString()});
    return *this;
}

std::optional<QString> ScriptedFileDialog::ask(const ui::FileDialogRequest& request)
{
    m_requests.push_back(request);
    if (m_answers.empty()) {
        ADD_FAILURE() << "the file dialog was shown with no answer scripted";
        return std::nullopt;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    // Cancel comes back as an empty optional, a chosen name as a filled one.
    if (answer.cancel)
        return std::nullopt;
    return answer.name;
}

} // namespace tw::test
