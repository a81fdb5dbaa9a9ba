// Message boxes for the readers', the writer's and the commands' messages: the window's
// MessageSink. The exclamation icon or none, one OK button, the title given.
#pragma once

#include "model/Failure.h"

class QWidget;

namespace tw::ui {

class QtMessageBoxes final : public MessageSink {
public:
    explicit QtMessageBoxes(QWidget* parent) : m_parent(parent) {}
    void show(const std::string& title, const std::string& text, MessageIcon icon) override;

private:
    QWidget* m_parent;
};

} // namespace tw::ui
