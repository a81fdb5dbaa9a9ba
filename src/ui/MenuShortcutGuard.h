// Lets the menu shortcuts win over the keys a control keeps for itself: the lyric box
// would take Ctrl+X (cut), but there it is Exit. Select All is the one key a text box
// keeps: in the lyric box Ctrl+A selects its text, elsewhere it is Save As.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QWidget;

namespace tw::ui {

class MenuShortcutGuard final : public QObject {
public:
    MenuShortcutGuard(QList<QKeySequence> shortcuts, QObject* parent);

    // Guards `widget` and every widget inside it.
    void guard(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QKeySequence> m_shortcuts;
};

} // namespace tw::ui
