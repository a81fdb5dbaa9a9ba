// The melody's notes by onset.
#include "MelodyNotes.h"

#include "LyricTicks.h"

#include <algorithm>
#include <cstdint>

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
    const std::size_t room = std::min(limit, t.noteCount());
    out.reserve(room);
    std::vector<std::uint8_t> open; // of each note of out: none of its notes was closed
    open.reserve(room);
    t.forEachSlotFrom(from, [&](Slot s, std::span<const NoteRec> notes, std::span<const std::uint16_t> offsets) {
        if (s > to || out.size() >= limit)
            return false;
        // A slot's notes come in the order their note-ons were read, which is time order.
        const std::size_t firstOfSlot = out.size();
        const Tick slotTick = firstTickOfSlot(s, division);
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const Tick onset = slotTick + (offsets.empty() ? 0 : offsets[k]);
            // A note never closed still holds its onset where its length would be.
            const bool closed = notes[k].Time != onset && notes[k].Time >= 0;
            const Tick length = closed ? static_cast<Tick>(notes[k].Time) : 0;
            auto same = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(firstOfSlot), out.end(),
                [&](const MelodyNote& m) { return m.tick == onset; });
            if (same == out.end()) {
                out.push_back({onset, s, notes[k].Pitch, length});
                open.push_back(closed ? 0 : 1);
            } else {
                same->pitch = std::max<int>(same->pitch, notes[k].Pitch);
                same->length = std::max(same->length, length);
                open[static_cast<std::size_t>(same - out.begin())] &= closed ? 0 : 1;
            }
        }
        return true;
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
