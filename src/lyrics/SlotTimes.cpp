// Slot times through the tempo map, and snapping a time to the note it meant.
#include "SlotTimes.h"

#include "model/LyricTicks.h"

#include <algorithm>
#include <cmath>

namespace tw::lyrics {

namespace {

// Track numbers start at 1. The number is checked against both TrackCount and the real size of
// TrackList before Tracks(track) is called, so the order of the tests matters: a melody track
// number beyond the list gives false instead of a lookup.
bool holdsTrack(const Song& song, int track)
{
    return track >= 1 && track <= song.TrackCount && track <= static_cast<int>(song.TrackList.size()) &&
        song.Tracks(track).hasSlots();
}

bool startsNote(const Song& song, int track, Slot s)
{
    const TrackRec& t = song.Tracks(track);
    // holdsSlot has to come first, because nearestOnset subtracts from its slot and may ask about
    // one below 0.
    return t.holdsSlot(s) && t.Slots(s).Count() > 0;
}

// True when `ticks` are no more than kSnapSlots and a half slots: as far as a time rounded
// to its nearest slot and then snapped by kSnapSlots may move (a slot is division / 4 ticks).
bool withinSnap(const Song& song, Tick ticks)
{
    // Multiplying out avoids rounding division / 4. With a division of 480 the limit is 300 ticks:
    // 300 * 8 equals 5 * 480 and passes, 301 does not. The distance passed in must not be
    // negative.
    return ticks * 8 <= (2 * kSnapSlots + 1) * static_cast<Tick>(song.Division);
}

} // namespace

std::vector<int> followedTracks(const Song& song)
{
    std::vector<int> out;
    if (song.MelodyTrack != 0) {
        if (holdsTrack(song, song.MelodyTrack))
            out.push_back(song.MelodyTrack);
        return out;
    }
    for (int i = 1; i <= song.TrackCount; ++i)
        if (song.TrackVisibility(i) == kTrackShown && holdsTrack(song, i))
            out.push_back(i);
    return out;
}

bool onsetAt(const Song& song, Slot s)
{
    // This makes the same choice of tracks as followedTracks, without building a list for each
    // slot asked about. The two must change together, or snapping and searching would follow
    // different notes.
    if (song.MelodyTrack != 0)
        return holdsTrack(song, song.MelodyTrack) && startsNote(song, song.MelodyTrack, s);
    for (int i = 1; i <= song.TrackCount; ++i)
        if (song.TrackVisibility(i) == kTrackShown && holdsTrack(song, i) && startsNote(song, i, s))
            return true;
    return false;
}

std::optional<Slot> nextOnset(const Song& song, Slot after)
{
    std::optional<Slot> first;
    for (int track : followedTracks(song)) {
        const std::optional<Slot> next = song.Tracks(track).nextSlotWithNotes(after);
        if (next && (!first || *next < *first))
            first = next;
    }
    return first;
}

double secondsAtSlot(const Song& song, Slot s)
{
    if (song.Division <= 0)
        return 0.0;
    return song.Tempo.secondsAt(firstTickOfSlot(std::max<Slot>(s, 0), song.Division), song.Division);
}

Slot slotNearestTime(const Song& song, double seconds)
{
    // Written as a negated comparison so that a NaN time also ends at slot 0.
    if (song.Division <= 0 || !(seconds > 0.0))
        return 0;
    // The tick reached is whole, so nearest is judged in seconds against the two slots around it.
    const Tick tick = song.Tempo.tickAt(seconds, song.Division);
    // Both slots are held to SongLength. For a time past the end they become the same slot, the
    // distances are equal and the last slot is returned.
    const Slot below = std::min(slotOfTick(tick, song.Division), song.SongLength);
    const Slot above = std::min(below + 1, song.SongLength);
    const double toBelow = std::abs(seconds - secondsAtSlot(song, below));
    const double toAbove = std::abs(secondsAtSlot(song, above) - seconds);
    // The strict comparison gives a time exactly halfway to the earlier slot.
    return toAbove < toBelow ? above : below;
}

std::optional<Slot> nearestOnset(const Song& song, Slot s)
{
    // Slots are tried in the order s, s - 1, s + 1, s - 2, s + 2, so the first hit is the nearest
    // and the earlier side wins a tie.
    for (Slot distance = 0; distance <= kSnapSlots; ++distance) {
        if (onsetAt(song, s - distance))
            return s - distance;
        if (distance > 0 && onsetAt(song, s + distance))
            return s + distance;
    }
    return std::nullopt;
}

double secondsAtTick(const Song& song, Tick t)
{
    if (song.Division <= 0)
        return 0.0;
    return song.Tempo.secondsAt(std::max<Tick>(t, 0), song.Division);
}

Tick tickNearestTime(const Song& song, double seconds)
{
    if (song.Division <= 0 || !(seconds > 0.0))
        return 0;
    // Slots run from 0 to SongLength inclusive, so the last tick is the one before slot SongLength
    // + 1 starts. With a division of 480 and a SongLength of 63 that is 64 * 120 - 1 = 7679.
    const Tick last = std::max<Tick>(firstTickOfSlot(song.SongLength + 1, song.Division) - 1, 0);
    // The tempo map gives the tick the time falls in; the next one may lie nearer.
    const Tick below = std::min(song.Tempo.tickAt(seconds, song.Division), last);
    const double toBelow = std::abs(seconds - secondsAtTick(song, below));
    const double toAbove = std::abs(secondsAtTick(song, below + 1) - seconds);
    // When below is already the last tick, toAbove was measured to a tick outside the song, and
    // the first test keeps it from being chosen.
    return below < last && toAbove < toBelow ? below + 1 : below;
}

std::optional<Tick> nextOnsetTick(const Song& song, Tick after)
{
    std::optional<Tick> first;
    for (int track : followedTracks(song)) {
        const std::optional<Tick> next = nextOnsetOf(song, track, after);
        if (next && (!first || *next < *first))
            first = next;
    }
    return first;
}

std::optional<Tick> nearestOnsetTick(const Song& song, Tick t)
{
    if (song.Division <= 0)
        return std::nullopt;
    std::optional<Tick> best;
    for (int track : followedTracks(song)) {
        // Asking for the onset before t + 1 lets a note exactly at t count, at distance 0.
        const std::optional<Tick> below = previousOnsetOf(song, track, t + 1);
        const std::optional<Tick> above = nextOnsetOf(song, track, t);
        for (const std::optional<Tick>& onset : {below, above}) {
            if (!onset || !withinSnap(song, std::abs(*onset - t)))
                continue;
            const Tick distance = std::abs(*onset - t);
            // Tracks are visited by number, not by time, so a tie has to be settled here: for t =
            // 100 with onsets at 110 and 90, tick 90 wins whichever track comes first.
            if (!best || distance < std::abs(*best - t) || (distance == std::abs(*best - t) && *onset < *best))
                best = onset;
        }
    }
    return best;
}

Tick tickAfter(const Song& song, Tick previous)
{
    const std::optional<Tick> next = nextOnsetTick(song, previous);
    // Both ways out give a tick later than previous, so repeated calls keep climbing. With a
    // division of 480 and previous at 1000, an onset at 1300 is taken, while one at 1301 is too
    // far and the result is 1001.
    if (next && song.Division > 0 && withinSnap(song, *next - previous))
        return *next;
    return previous + 1;
}

} // namespace tw::lyrics
