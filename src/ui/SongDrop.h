// What a drop on the window may open: a local file named .mid, .midi or .kar.
#pragma once

#include <QString>

#include <optional>

class QMimeData;

namespace tw::ui {

// The first song file among the dropped ones, in any letter case; nothing when none is.
std::optional<QString> droppedSongFile(const QMimeData& data);

} // namespace tw::ui
