// Building the menus from the table.
#include "ui/MenuBar.h"

#include "ui/UiTexts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tw::ui {

// Turns the menu tables into live menus on the bar, scanning the whole item table once per menu,
// so items keep their table order within each menu. The result gives callers the actions by name
// and the shortcuts in one list.
BuiltMenus buildMenus(QMenuBar& bar)
{
    BuiltMenus built;
    for (const MenuText& menuText : kMenus) {
        QMenu* menu = bar.addMenu(qs(menuText.caption));
        // The main window finds FileMenu by this object name to refresh items before the menu
        // opens.
        menu->setObjectName(qs(menuText.name));
        for (const MenuItemText& item : kMenuItems) {
            if (item.menu != menuText.name)
                continue;
            QAction* action = nullptr;
            if (item.caption == kSeparatorCaption) {
                action = menu->addSeparator();
            } else if (item.submenu) {
                QMenu* submenu = menu->addMenu(qs(item.caption));
                submenu->setObjectName(qs(item.name));
                action = submenu->menuAction();
            } else {
                action = menu->addAction(qs(item.caption));
            }
            action->setObjectName(qs(item.name));
            if (!item.shortcut.empty()) {
                // One string may hold several key sequences, and portable text reads the same in
                // every locale.
                const QList<QKeySequence> keys = QKeySequence::listFromString(qs(item.shortcut), QKeySequence::PortableText);
                action->setShortcuts(keys);
                built.shortcuts.append(keys);
            }
            built.actions.insert(action->objectName(), action);
        }
    }
    return built;
}

} // namespace tw::ui
