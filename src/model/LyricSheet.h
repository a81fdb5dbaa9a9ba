// The song's lyrics: timed events in tick order, any number to a slot, and the syllable that
// receives the next lyric. The per-slot ("column") view the score and the commands use is
// derived from the events.
#pragma once

#include "SlotMath.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw {

// One syllable (or line) as a karaoke file holds it: its tick and its bytes in the song's
// encoding, with any "\" or "/" mark in front.
struct LyricEvent {
    Tick tick = 0;
    std::string text;
    bool operator==(const LyricEvent&) const = default;
};

using LyricEvents = std::vector<LyricEvent>;

// The lyrics of slots 0..SongLength, sorted by tick and, among equal ticks, in the order they
// were added (a file's order). Text is bytes, as the song's encoding has them.
class LyricArray {
public:
    // Re-creates the array as slots 0..songLength with no lyric; `division` (the song's) maps
    // ticks to slots. A division of 0, a song's before any load, counts one tick a slot.
    void recreate(Slot songLength, int division);
    // False before the first load: the array has no slots.
    bool created() const { return m_size > 0; }
    // Number of slots, SongLength + 1 once created.
    Slot size() const { return m_size; }
    bool holds(Slot s) const { return s >= 0 && s < m_size; }
    int division() const { return m_division; }
    bool empty() const { return m_events.empty(); }

    Slot slotOf(Tick tick) const { return slotOfTick(tick, m_division); }
    Slot slotOf(const LyricEvent& e) const { return slotOf(e.tick); }
    // The ticks of slot s: [firstTick(s), firstTick(s + 1)).
    Tick firstTick(Slot s) const { return firstTickOfSlot(s, m_division); }

    // Every lyric, in order.
    const LyricEvents& events() const { return m_events; }
    // The index in events() of slot s's first lyric (or of the first lyric after it).
    std::size_t firstIndexOf(Slot s) const;
    // The lyrics of slot s, in order.
    std::span<const LyricEvent> column(Slot s) const;
    std::size_t countIn(Slot s) const { return column(s).size(); }

    // The texts of slot s joined, empty for none: the column as one text, for code that
    // reads a slot. Outside the array a run-time failure.
    std::string operator()(Slot s) const;
    // Makes `text` the one lyric of slot s (empty removes them all). It keeps the tick of the
    // slot's first lyric, else takes the slot's first tick. A slot that holds no tick (at a
    // division below 4) gets nothing; the text is added at its first tick, in a later slot.
    void set(Slot s, std::string text);
    // Makes `events` the lyrics of slot s; each must lie in it; empty texts are left out.
    void setColumn(Slot s, LyricEvents events);
    // Adds a lyric after every lyric at or before its tick; an empty text is left out.
    void add(LyricEvent e);

    // The derived column view: each slot with lyrics and its texts joined.
    std::map<Slot, std::string> nonEmpty() const;
    // Calls visit(slot, lyrics) for each slot with lyrics, in order.
    template <typename Visit> void forEachColumn(Visit visit) const
    {
        for (std::size_t i = 0; i < m_events.size();) {
            const Slot s = slotOf(m_events[i]);
            std::size_t j = i + 1;
            while (j < m_events.size() && slotOf(m_events[j]) == s)
                ++j;
            visit(s, std::span<const LyricEvent>(m_events).subspan(i, j - i));
            i = j;
        }
    }

private:
    void check(Slot s) const;

    Slot m_size = 0;
    int m_division = 4;
    LyricEvents m_events;
};

struct LyricSheet {
    LyricArray Lyrics;
    Slot Current = 0;            // the slot that receives the next lyric, drawn in red
    std::size_t CurrentPart = 0; // which of the slot's syllables is selected (its index there)

    // The selected syllable's index in Lyrics.events(); nothing when CurrentPart is past the
    // slot's syllables (a new one goes there).
    std::optional<std::size_t> selected() const;
    // The syllable after (before) the selection, across slots: its slot and its index there.
    struct Syllable {
        Slot slot;
        std::size_t part;
    };
    std::optional<Syllable> nextSyllable() const;
    std::optional<Syllable> previousSyllable() const;
};

} // namespace tw
