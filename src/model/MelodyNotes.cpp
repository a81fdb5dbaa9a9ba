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
    std::vector<std::uint8_t> opens; // of each note of out: none of its notes was closed
    opens.reserve(room);
    t.forEachSlotFrom(from, [&](Slot s, std::span<const NoteRec> notes, std::span<const std::uint16_t> offsets) {
        if (s > to || out.size() >= limit)
            return false;
        const Tick slotTick = firstTickOfSlot(s, division);
        if (offsets.empty()) { // every note of the slot starts on its first tick: one onset
            const SlotOnset onset = onsetOfSlot(notes, slotTick);
            out.push_back({slotTick, s, onset.pitch, onset.length});
            opens.push_back(onset.open ? 1 : 0);
            return true;
        }
        // A slot's notes come in the order their note-ons were read, which is time order:
        // a note of an onset already seen in the slot is most likely beside it.
        const std::size_t firstOfSlot = out.size();
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const Tick onset = slotTick + offsets[k];
            const Tick time = notes[k].Time;
            const bool closed = time != onset && time >= 0;
            const Tick length = closed ? time : 0;
            std::size_t same = out.size();
            while (same > firstOfSlot && out[same - 1].tick != onset)
                --same;
            if (same == firstOfSlot) {
                out.push_back({onset, s, notes[k].Pitch, length});
                opens.push_back(closed ? 0 : 1);
            } else {
                MelodyNote& m = out[same - 1];
                m.pitch = std::max<int>(m.pitch, notes[k].Pitch);
                m.length = std::max(m.length, length);
                opens[same - 1] &= closed ? 0 : 1;
            }
        }
        return true;
    });
    // A slot may have put one onset past the limit.
    if (out.size() > limit) {
        out.resize(limit);
        opens.resize(limit);
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        if (opens[i])
            out[i].length = i + 1 < out.size() ? out[i + 1].tick - out[i].tick : division;
    return out;
}

} // namespace tw
