// Recognising a dropped song file.
#include "ui/SongDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tw::ui {

// Goes through the dropped URLs in order and returns the first local path whose last suffix,
// lowercased, is mid, midi or kar: "Song.KAR" is taken, "song.mid.txt" counts as txt and is passed
// over.
std::optional<QString> droppedSongFile(const QMimeData& data)
{
    if (!data.hasUrls())
        return std::nullopt;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (suffix == QLatin1String("mid") || suffix == QLatin1String("midi") || suffix == QLatin1String("kar"))
            return url.toLocalFile();
    }
    return std::nullopt;
}

} // namespace tw::ui
