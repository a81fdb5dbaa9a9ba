// Open Recent: the last files opened or saved, newest first, remembered between runs. A
// file that failed to load leaves the list.
#pragma once

#include "ui/WindowMemory.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;

namespace tw::ui {

class RecentFiles final : public QObject {
public:
    static constexpr int kMost = 8;

    // Fills `menu` with the remembered files; choosing one calls `open` with its path.
    RecentFiles(WindowMemory& memory, QMenu& menu, std::function<void(const QString&)> open, QObject* parent);

    // A load of `path` has been tried: on success it goes to the top, else it leaves.
    void loadTried(const QString& path, bool loaded);
    // The song was written to `path`: it goes to the top.
    void written(const QString& path) { loadTried(path, true); }
    QStringList paths() const { return m_memory.recentFiles(); }
    // The menu anew from the remembered list.
    void fillMenu();

private:

    WindowMemory& m_memory;
    QMenu& m_menu;
    std::function<void(const QString&)> m_open;
};

} // namespace tw::ui
