// Planning a shift of the lyrics from the current slot on.
#include "LyricShift.h"

#include "LyricTicks.h"

#include <algorithm>

namespace tw {

namespace {

int shownTracks(const Song& song)
{
    return std::min(song.TrackCount, static_cast<int>(song.TrackList.size()));
}

// The melody's track when the song has one: the jump then stops at its notes only.
const TrackRec* melodyTrack(const Song& song)
{
    const int melody = song.MelodyTrack;
    if (melody < 1 || melody > song.TrackCount || melody > static_cast<int>(song.TrackList.size()))
        return nullptr;
    return &song.Tracks(melody);
}

} // namespace

std::optional<Slot> nextStop(const Song& song, Slot s, bool jumpToNotes)
{
    std::optional<Slot> best;
    if (!jumpToNotes) {
        best = s + 1;
    } else if (const TrackRec* melody = melodyTrack(song)) {
        best = melody->nextSlotWithNotes(s);
    } else {
        for (int t = 1; t <= shownTracks(song); ++t) {
            if (song.TrackVisibility(t) != kTrackShown)
                continue;
            const std::optional<Slot> next = song.Tracks(t).nextSlotWithNotes(s);
            if (next && (!best || *next < *best))
                best = next;
        }
    }
    if (best && *best > song.SongLength)
        return std::nullopt;
    return best;
}

std::optional<Slot> previousStop(const Song& song, Slot s, bool jumpToNotes)
{
    std::optional<Slot> best;
    if (!jumpToNotes) {
        best = s - 1;
    } else if (const TrackRec* melody = melodyTrack(song)) {
        best = melody->previousSlotWithNotes(s);
    } else {
        for (int t = 1; t <= shownTracks(song); ++t) {
            if (song.TrackVisibility(t) != kTrackShown)
                continue;
            const std::optional<Slot> previous = song.Tracks(t).previousSlotWithNotes(s);
            if (previous && (!best || *previous > *best))
                best = previous;
        }
    }
    if (best && *best < 0)
        return std::nullopt;
    return best;
}

namespace {

// The stop tick after (Later) or before (Earlier) t over the tracks the jump follows.
std::optional<Tick> onsetStop(const Song& song, Tick t, ShiftDirection direction)
{
    const auto stopOf = [&](int track) {
        return direction == ShiftDirection::Later ? nextOnsetOf(song, track, t) : previousOnsetOf(song, track, t);
    };
    if (melodyTrack(song))
        return stopOf(song.MelodyTrack);
    std::optional<Tick> best;
    for (int track = 1; track <= shownTracks(song); ++track) {
        if (song.TrackVisibility(track) != kTrackShown)
            continue;
        const std::optional<Tick> stop = stopOf(track);
        if (stop && (!best || (direction == ShiftDirection::Later ? *stop < *best : *stop > *best)))
            best = stop;
    }
    return best;
}

std::optional<Tick> stopTick(const Song& song, Tick t, ShiftDirection direction, bool jumpToNotes)
{
    const int division = lyricDivision(song);
    std::optional<Tick> stop;
    if (jumpToNotes) {
        stop = onsetStop(song, t, direction);
    } else {
        const Slot s = slotOfTick(t, division) + (direction == ShiftDirection::Later ? 1 : -1);
        if (s >= 0)
            stop = firstTickOfSlot(s, division);
    }
    if (stop && (*stop < 0 || slotOfTick(*stop, division) > song.SongLength))
        return std::nullopt;
    return stop;
}

} // namespace

std::optional<Tick> nextStopTick(const Song& song, Tick t, bool jumpToNotes)
{
    return stopTick(song, t, ShiftDirection::Later, jumpToNotes);
}

std::optional<Tick> previousStopTick(const Song& song, Tick t, bool jumpToNotes)
{
    return stopTick(song, t, ShiftDirection::Earlier, jumpToNotes);
}

ShiftPlan PlanLyricShift(const Song& song, Slot current, ShiftDirection direction, bool jumpToNotes, std::size_t part)
{
    ShiftPlan plan;
    const LyricArray& lyrics = song.Lyrics();
    const LyricEvents& events = lyrics.events();
    const std::size_t first = lyrics.firstIndexOf(current) + std::min(part, lyrics.countIn(current));
    if (first >= events.size()) {
        plan.refusal = ShiftRefusal::NoLyrics;
        return plan;
    }
    // The lyric before the selected one bounds how far back the run may go (-1: none, and
    // no stop lies before tick 0).
    const Tick previousLyric = first == 0 ? -1 : events[first - 1].tick;

    // Each touched slot keeps its lyrics before the run and receives the moved ones.
    std::map<Slot, LyricEvents> after;
    for (std::size_t i = first; i < events.size(); ++i)
        after.emplace(lyrics.slotOf(events[i]), LyricEvents());
    std::vector<LyricEvent> moved;
    std::optional<Tick> lastTarget;
    for (std::size_t i = first; i < events.size(); ++i) {
        const std::optional<Tick> target = stopTick(song, events[i].tick, direction, jumpToNotes);
        if (!target) {
            plan.refusal = direction == ShiftDirection::Later ? ShiftRefusal::PastTheEnd : ShiftRefusal::BeforeTheStart;
            return plan;
        }
        if (*target <= previousLyric) {
            plan.refusal = ShiftRefusal::ReachesPrevious;
            return plan;
        }
        // The lyrics keep their order, so a clash is always with the one placed just before.
        if (lastTarget && *target == *lastTarget) {
            plan.refusal = ShiftRefusal::TwoOnOneSlot;
            return plan;
        }
        lastTarget = target;
        moved.push_back({*target, events[i].text});
        after.emplace(lyrics.slotOf(*target), LyricEvents());
    }
    for (auto& [slot, column] : after) {
        const std::span<const LyricEvent> now = lyrics.column(slot);
        const std::size_t begin = lyrics.firstIndexOf(slot);
        for (std::size_t k = 0; k < now.size() && begin + k < first; ++k)
            column.push_back(now[k]);
    }
    // The moved lyrics all lie after the ones kept, so each slot's stays in tick order.
    for (LyricEvent& e : moved)
        after[lyrics.slotOf(e)].push_back(std::move(e));
    plan.edit = SongEdit::ofColumns(song, after, current);
    return plan;
}

} // namespace tw
