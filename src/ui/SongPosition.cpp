// The status bar's position from the song's timing.
#include "ui/SongPosition.h"

#include "ui/UiTexts.h"

#include <algorithm>

namespace tw::ui {

QString songPosition(const Song& song)
{
    return songPosition(song, song.Current());
}

QString songPosition(const Song& song, Slot slot)
{
    if (!song.Lyrics().created() || song.Division <= 0)
        return {};
    const Slot current = std::clamp<Slot>(slot, 0, std::max<Slot>(song.SongLength, 0));
    // A slot is heard from its first tick on, as the player plays it.
    const Tick at = firstTickOfSlot(current, song.Division);
    const BarBeat barBeat = song.Meter.barBeatAt(at, song.Division);
    const double seconds = song.Tempo.secondsAt(at, song.Division);
    const double length = song.Tempo.secondsAt(firstTickOfSlot(song.SongLength, song.Division), song.Division);
    return positionText(current, song.SongLength, barBeat.bar, barBeat.beat, seconds, length);
}

} // namespace tw::ui
