// The ticks of the notes lyrics sit on.
#include "LyricTicks.h"

#include <algorithm>

namespace tw {

// Collects the onsets of a track's notes slot by slot, and from them picks the tick for a lyric or
// the nearest onset on either side of a tick. The sorted, duplicate-free list of one slot is the
// base of both. Ticks and slots are converted with lyricDivision throughout, so a song without a
// division works too.
std::vector<Tick> noteOnsetsIn(const Song& song, int track, Slot s)
{
    std::vector<Tick> ticks;
    if (track < 1 || track > static_cast<int>(song.TrackList.size()))
        return ticks;
    const TrackRec& t = song.Tracks(track);
    if (!t.holdsSlot(s))
        return ticks;
    const std::size_t count = t.Slots(s).Notes.size();
    for (std::size_t k = 0; k < count; ++k)
        ticks.push_back(t.onsetTick(s, k, lyricDivision(song)));
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}

std::vector<Tick> lyricTicksIn(const Song& song, Slot s)
{
    // A MelodyTrack outside the track list gives no onsets, so the visibility is asked only for a
    // track that exists.
    if (std::vector<Tick> melody = noteOnsetsIn(song, song.MelodyTrack, s);
        !melody.empty() && song.TrackVisibility(song.MelodyTrack) != kTrackAbsent)
        return melody;
    std::optional<Tick> first;
    for (int i = 1; i <= static_cast<int>(song.TrackList.size()); ++i) {
        if (song.TrackVisibility(i) != kTrackShown)
            continue;
        const std::vector<Tick> onsets = noteOnsetsIn(song, i, s);
        if (!onsets.empty() && (!first || onsets.front() < *first))
            first = onsets.front();
    }
    // The result always holds at least one tick, which lyricTickIn relies on when it takes the
    // front.
    return {first ? *first : firstTickOfSlot(s, lyricDivision(song))};
}

std::optional<Tick> nextOnsetOf(const Song& song, int track, Tick after)
{
    if (track < 1 || track > static_cast<int>(song.TrackList.size()))
        return std::nullopt;
    const TrackRec& t = song.Tracks(track);
    if (!t.hasSlots())
        return std::nullopt;
    // The onsets of after's own slot may lie past it; then the next slot with notes has them.
    Slot s = std::max<Slot>(slotOfTick(after, lyricDivision(song)), 0);
    if (s >= t.slotCount())
        return std::nullopt;
    for (;;) {
        // The onsets ascend, so the first one past the tick is the nearest.
        for (Tick onset : noteOnsetsIn(song, track, s))
            if (onset > after)
                return onset;
        const std::optional<Slot> next = t.nextSlotWithNotes(s);
        if (!next)
            return std::nullopt;
        s = *next;
    }
}

std::optional<Tick> previousOnsetOf(const Song& song, int track, Tick before)
{
    if (track < 1 || track > static_cast<int>(song.TrackList.size()))
        return std::nullopt;
    const TrackRec& t = song.Tracks(track);
    if (!t.hasSlots() || before <= 0)
        return std::nullopt;
    // A tick beyond the track's end starts the search at its last slot.
    Slot s = std::min<Slot>(slotOfTick(before, lyricDivision(song)), t.slotCount() - 1);
    for (;;) {
        const std::vector<Tick> onsets = noteOnsetsIn(song, track, s);
        // Walked from the back: with onsets 0, 30, 60 and before 60, the answer is 30.
        for (auto it = onsets.rbegin(); it != onsets.rend(); ++it)
            if (*it < before)
                return *it;
        const std::optional<Slot> previous = t.previousSlotWithNotes(s);
        if (!previous)
            return std::nullopt;
        s = *previous;
    }
}

Tick lyricTickIn(const Song& song, Slot s, bool free)
{
    const std::vector<Tick> ticks = lyricTicksIn(song, s);
    if (free && song.Lyrics().holds(s)) {
        const std::span<const LyricEvent> column = song.Lyrics().column(s);
        // With onsets 0 and 30 and a lyric at 0 this gives 30; once both are taken, the first
        // onset is used again.
        for (Tick t : ticks)
            if (std::none_of(column.begin(), column.end(), [&](const LyricEvent& e) { return e.tick == t; }))
                return t;
    }
    return ticks.front();
}

} // namespace tw
