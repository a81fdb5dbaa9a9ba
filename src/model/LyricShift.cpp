// Planning a shift of the lyrics from the current slot on.
#include "LyricShift.h"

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

ShiftPlan PlanLyricShift(const Song& song, Slot current, ShiftDirection direction, bool jumpToNotes)
{
    ShiftPlan plan;
    const auto& lyrics = song.Lyrics().nonEmpty();
    const auto first = lyrics.lower_bound(current);
    if (first == lyrics.end()) {
        plan.refusal = ShiftRefusal::NoLyrics;
        return plan;
    }
    // The lyric before the current slot bounds how far back the run may go (-1: none, and
    // no stop lies before slot 0).
    const Slot previousLyric = first == lyrics.begin() ? -1 : std::prev(first)->first;

    std::map<Slot, std::string> after;
    for (auto it = first; it != lyrics.end(); ++it)
        after.emplace(it->first, std::string()); // emptied unless a moved lyric lands there
    std::optional<Slot> lastTarget;
    for (auto it = first; it != lyrics.end(); ++it) {
        const std::optional<Slot> target = direction == ShiftDirection::Later
            ? nextStop(song, it->first, jumpToNotes)
            : previousStop(song, it->first, jumpToNotes);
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
        after[*target] = it->second;
    }
    plan.edit = SongEdit::ofLyrics(song, after, current);
    return plan;
}

} // namespace tw
