// Slot times through the tempo map, and snapping a time to the note it meant.
#include "SlotTimes.h"

#include <algorithm>
#include <cmath>

namespace tw::lyrics {

namespace {

bool holdsTrack(const Song& song, int track)
{
    return track >= 1 && track <= song.TrackCount && track <= static_cast<int>(song.TrackList.size()) &&
        song.Tracks(track).hasSlots();
}

bool startsNote(const Song& song, int track, Slot s)
{
    const TrackRec& t = song.Tracks(track);
    return t.holdsSlot(s) && t.Slots(s).Count() > 0;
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
    if (song.Division <= 0 || !(seconds > 0.0))
        return 0;
    // The tick reached is whole, so nearest is judged in seconds against the two slots around it.
    const Tick tick = song.Tempo.tickAt(seconds, song.Division);
    const Slot below = std::min(slotOfTick(tick, song.Division), song.SongLength);
    const Slot above = std::min(below + 1, song.SongLength);
    const double toBelow = std::abs(seconds - secondsAtSlot(song, below));
    const double toAbove = std::abs(secondsAtSlot(song, above) - seconds);
    return toAbove < toBelow ? above : below;
}

std::optional<Slot> nearestOnset(const Song& song, Slot s)
{
    for (Slot distance = 0; distance <= kSnapSlots; ++distance) {
        if (onsetAt(song, s - distance))
            return s - distance;
        if (distance > 0 && onsetAt(song, s + distance))
            return s + distance;
    }
    return std::nullopt;
}

} // namespace tw::lyrics
