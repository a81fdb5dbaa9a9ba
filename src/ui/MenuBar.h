// The main window's menus, built from the menu table: each item an action named and
// captioned as the table says, with its Ctrl shortcut.
#pragma once

#include <QHash>
#include <QList>
#include <QKeySequence>
#include <QString>

class QAction;
class QMenuBar;

namespace tw::ui {

struct BuiltMenus {
    QHash<QString, QAction*> actions; // every item by name, separators included
    QList<QKeySequence> shortcuts;    // the items' shortcuts
};

BuiltMenus buildMenus(QMenuBar& bar);

} // namespace tw::ui
