// A control that wants a key for itself says so by accepting the ShortcutOverride event
// sent to it before the shortcut is looked up; for the menu's keys we refuse on its behalf.
#include "ui/MenuShortcutGuard.h"

#include <QKeyEvent>
#include <QWidget>

namespace tw::ui {

MenuShortcutGuard::MenuShortcutGuard(QList<QKeySequence> shortcuts, QObject* parent)
    : QObject(parent), m_shortcuts(std::move(shortcuts))
{
}

void MenuShortcutGuard::guard(QWidget& widget)
{
    widget.installEventFilter(this);
    for (QWidget* child : widget.findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool MenuShortcutGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll))
            return QObject::eventFilter(watched, event);
        if (m_shortcuts.contains(QKeySequence(key->keyCombination()))) {
            key->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tw::ui
