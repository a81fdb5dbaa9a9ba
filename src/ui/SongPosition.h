// Where the current slot is in the song, as the status bar shows it.
#pragma once

#include "model/Song.h"

#include <QString>

namespace tw::ui {

// The current slot, its bar and beat and its time, out of the song's last slot and length;
// empty before a load or while the division is unknown.
QString songPosition(const Song& song);
// The same for `slot` (the playing position), held within the song.
QString songPosition(const Song& song, Slot slot);

} // namespace tw::ui
