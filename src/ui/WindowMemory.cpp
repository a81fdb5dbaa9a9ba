// The window's settings. A QSettings is made for each use, so that whatever the
// application's settings path is at that moment counts (the tests point it elsewhere).
#include "ui/WindowMemory.h"

#include <QSettings>

namespace tw::ui {

namespace {
const QString kGeometry = QStringLiteral("window/geometry");
const QString kZoom = QStringLiteral("window/zoom");
const QString kRecentFiles = QStringLiteral("files/recent");
} // namespace

QByteArray WindowMemory::geometry() const
{
    return QSettings().value(kGeometry).toByteArray();
}

void WindowMemory::setGeometry(const QByteArray& geometry)
{
    QSettings().setValue(kGeometry, geometry);
}

std::optional<double> WindowMemory::zoom() const
{
    bool ok = false;
    const double zoom = QSettings().value(kZoom).toDouble(&ok);
    return ok ? std::optional<double>(zoom) : std::nullopt;
}

void WindowMemory::setZoom(double zoom)
{
    QSettings().setValue(kZoom, zoom);
}

QStringList WindowMemory::recentFiles() const
{
    return QSettings().value(kRecentFiles).toStringList();
}

void WindowMemory::setRecentFiles(const QStringList& paths)
{
    QSettings().setValue(kRecentFiles, paths);
}

} // namespace tw::ui
