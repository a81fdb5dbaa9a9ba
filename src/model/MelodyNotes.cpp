// The melody's notes by onset.
#include "MelodyNotes.h"

#include "LyricTicks.h"

#include <algorithm>

namespace tw {

std::vector<MelodyNote> melodyNotes(const Song& song, int track, Slot from, Slot to, std::size_t limit)
{
    std::vector<MelodyNote> out;
    if (track < 1 || track > static_cast<int>(song.TrackList.size()))
        return out;
    const TrackRec& t = song.Tracks(track);
    if (!t.hasSlots())
        return out;
    const int division = lyricDivision(song);
    std::vector<bool> open; // of each note of out: none of its notes was closed
    t.forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
        if (s < from || s > to || out.size() >= limit)
            return;
        // A slot's notes come in the order their note-ons were read, which is time order.
        const std::size_t firstOfSlot = out.size();
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const Tick onset = t.onsetTick(s, k, division);
            // A note never closed still holds its onset where its length would be.
            const bool closed = notes[k].Time != onset && notes[k].Time >= 0;
            const Tick length = closed ? static_cast<Tick>(notes[k].Time) : 0;
            auto same = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(firstOfSlot), out.end(),
                [&](const MelodyNote& m) { return m.tick == onset; });
            if (same == out.end()) {
                out.push_back({onset, s, notes[k].Pitch, length});
                open.push_back(!closed);
            } else {
                same->pitch = std::max<int>(same->pitch, notes[k].Pitch);
                same->length = std::max(same->length, length);
                open[static_cast<std::size_t>(same - out.begin())] = open[static_cast<std::size_t>(same - out.begin())] && !closed;
            }
        }
    });
    // A slot may have put one onset past the limit.
    if (out.size() > limit) {
        out.resize(limit);
        open.resize(limit);
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        if (open[i])
            out[i].length = i + 1 < out.size() ? out[i + 1].tick - out[i].tick : division;
    return out;
}

} // namespace tw
