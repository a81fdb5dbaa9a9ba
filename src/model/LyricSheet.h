// The lyric of every slot and the current slot, stored sparsely: most slots have no lyric.
#pragma once

#include "SlotMath.h"

#include <map>
#include <string>

namespace tw {

// Lyrics(s) for 0 <= s <= SongLength; an empty text means the slot has no lyric.
// Text is bytes, one byte per character (Windows-1252 in files and on screen).
class LyricArray {
public:
    // Re-creates the array as slots 0..songLength, all empty.
    void recreate(Slot songLength);
    // False before the first load: the array has no elements.
    bool created() const { return m_size > 0; }
    // Number of elements, SongLength + 1 once created.
    Slot size() const { return m_size; }
    bool holds(Slot s) const { return s >= 0 && s < m_size; }

    // The lyric of slot s; outside the array a run-time failure.
    const std::string& operator()(Slot s) const;
    // Sets the lyric of slot s (empty removes it); outside the array a run-time failure.
    void set(Slot s, std::string text);

    // The slots that hold a lyric, in slot order.
    const std::map<Slot, std::string>& nonEmpty() const { return m_lyrics; }

private:
    Slot m_size = 0;
    std::map<Slot, std::string> m_lyrics;
};

struct LyricSheet {
    LyricArray Lyrics;
    Slot Current = 0; // the slot that receives the next lyric, drawn in red
};

} // namespace tw
