// The recent files and their menu.
#include "ui/RecentFiles.h"

#include "ui/UiTexts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace tw::ui {

namespace {

// One spelling per file, so that a file opened by two names is listed once.
QString canonical(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

RecentFiles::RecentFiles(WindowMemory& memory, QMenu& menu, std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent), m_memory(memory), m_menu(menu), m_open(std::move(open))
{
    fillMenu();
}

void RecentFiles::loadTried(const QString& path, bool loaded)
{
    const QString file = canonical(path);
    QStringList list = m_memory.recentFiles();
    list.removeAll(file);
    if (loaded)
        list.prepend(file);
    while (list.size() > kMost)
        list.removeLast();
    m_memory.setRecentFiles(list);
    fillMenu();
}

void RecentFiles::fillMenu()
{
    // Later, not now: the item chosen may be the one whose load is being told of.
    for (QAction* old : m_menu.actions()) {
        m_menu.removeAction(old);
        old->deleteLater();
    }
    const QStringList list = m_memory.recentFiles();
    for (qsizetype i = 0; i < list.size() && i < kMost; ++i) {
        const QString path = list[i];
        QAction* item = m_menu.addAction(recentFileCaption(static_cast<int>(i + 1), QDir::toNativeSeparators(path)));
        connect(item, &QAction::triggered, this, [this, path] { m_open(path); });
    }
    m_menu.menuAction()->setEnabled(!list.isEmpty());
}

} // namespace tw::ui
