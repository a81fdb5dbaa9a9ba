// Message boxes for the readers', the writer's and the commands' messages: the window's
// MessageSink. The exclamation icon or none, one OK button, the title given. And the one
// question the program asks: whether to save changes before they would be lost.
#pragma once

#include "model/Failure.h"

#include <QString>

class QWidget;

namespace tw::ui {

enum class SaveAnswer { Save, Discard, Cancel };

class SaveQuestion {
public:
    virtual ~SaveQuestion() = default;
    // "Save changes to NAME?" with Save, Discard and Cancel.
    virtual SaveAnswer askSaveChanges(const QString& name) = 0;
};

class QtMessageBoxes final : public MessageSink, public SaveQuestion {
public:
    explicit QtMessageBoxes(QWidget* parent) : m_parent(parent) {}
    void show(const std::string& title, const std::string& text, MessageIcon icon) override;
    SaveAnswer askSaveChanges(const QString& name) override;

private:
    QWidget* m_parent;
};

} // namespace tw::ui
