// The window's settings. A QSettings is made for each use, so that whatever the
// application's settings path is at that moment counts (the tests point it elsewhere).
#include "ui/WindowMemory.h"

#include <QSettings>

namespace tw::ui {

namespace {
// Keeps each window setting under its own key in QSettings, behind one switch. Until m_on is set,
// a getter returns its fallback and a setter returns without storing, so neither reaches the
// store. A getter converts the stored value to its type and falls back the same way when the key
// is missing. The key strings are what ties one run to the next: renaming one orphans the value
// already saved under it.
const QString kGeometry = QStringLiteral("window/geometry");
const QString kDockState = QStringLiteral("window/docks");
const QString kZoom = QStringLiteral("window/zoom");
const QString kRecentFiles = QStringLiteral("files/recent");
const QString kTapOffset = QStringLiteral("tapping/offsetMs");
const QString kEnhancedLrc = QStringLiteral("files/enhancedLrc");
const QString kLyricEvents = QStringLiteral("files/lyricEvents");
} // namespace

QByteArray WindowMemory::geometry() const
{
    if (!m_on)
        return {};
    // A missing key gives an invalid QVariant, which converts to an empty array, so callers see
    // the same result as when switched off.
    return QSettings().value(kGeometry).toByteArray();
}

void WindowMemory::setGeometry(const QByteArray& geometry)
{
    if (!m_on)
        return;
    QSettings().setValue(kGeometry, geometry);
}

QByteArray WindowMemory::dockState() const
{
    if (!m_on)
        return {};
    return QSettings().value(kDockState).toByteArray();
}

void WindowMemory::setDockState(const QByteArray& state)
{
    if (!m_on)
        return;
    QSettings().setValue(kDockState, state);
}

std::optional<double> WindowMemory::zoom() const
{
    if (!m_on)
        return std::nullopt;
    bool ok = false;
    const double zoom = QSettings().value(kZoom).toDouble(&ok);
    // Only the conversion is checked, not the range: a stored 7.0 comes back as 7.0, though
    // zoomWithinRange would refuse it.
    return ok ? std::optional<double>(zoom) : std::nullopt;
}

void WindowMemory::setZoom(double zoom)
{
    if (!m_on)
        return;
    QSettings().setValue(kZoom, zoom);
}

QStringList WindowMemory::recentFiles() const
{
    if (!m_on)
        return {};
    return QSettings().value(kRecentFiles).toStringList();
}

void WindowMemory::setRecentFiles(const QStringList& paths)
{
    if (!m_on)
        return;
    QSettings().setValue(kRecentFiles, paths);
}

int WindowMemory::tapOffsetMs() const
{
    if (!m_on)
        return 0;
    bool ok = false;
    const int ms = QSettings().value(kTapOffset).toInt(&ok);
    // A stored 0, a missing key and unreadable text such as "abc" all give 0, so callers cannot
    // tell them apart.
    return ok ? ms : 0;
}

void WindowMemory::setTapOffsetMs(int ms)
{
    if (!m_on)
        return;
    QSettings().setValue(kTapOffset, ms);
}

bool WindowMemory::enhancedLrc() const
{
    // The && stops before a QSettings is made while m_on is false.
    return m_on && QSettings().value(kEnhancedLrc).toBool();
}

void WindowMemory::setEnhancedLrc(bool enhanced)
{
    if (!m_on)
        return;
    QSettings().setValue(kEnhancedLrc, enhanced);
}

bool WindowMemory::lyricEvents() const
{
    return m_on && QSettings().value(kLyricEvents).toBool();
}

void WindowMemory::setLyricEvents(bool write)
{
    if (!m_on)
        return;
    QSettings().setValue(kLyricEvents, write);
}

} // namespace tw::ui
