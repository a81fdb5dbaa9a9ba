// Songs built in the model for the drawing tests.
#include "ScoreFixtures.h"

#include <algorithm>

namespace tw::test {

// Fills a Song directly in memory: tracks get their slots first, then notes go in by track and
// slot, and lyrics are set once their slots have been recreated for the same length.
Song makeSong(Slot songLength, int division, int trackCount, std::vector<NoteAt> notes,
    std::vector<std::pair<Slot, std::string>> lyrics)
{
    Song song;
    song.Division = division;
    song.TrackCount = trackCount;
    song.TrackList.resize(static_cast<std::size_t>(trackCount));
    song.TrackVisibilityList.assign(static_cast<std::size_t>(trackCount), kTrackShown);
    for (TrackRec& track : song.TrackList)
        track.createSlots(songLength);
    // Stable, so notes sharing a track and slot keep the caller's order.
    std::stable_sort(notes.begin(), notes.end(),
        [](const NoteAt& a, const NoteAt& b) { return std::pair(a.track, a.slot) < std::pair(b.track, b.slot); });
    for (const NoteAt& n : notes) {
        NoteRec rec{};
        rec.Time = n.time;
        // Note-on status with the channel in the low four bits: channel 9 gives 0x99.
        rec.Status = static_cast<std::uint8_t>(0x90 | n.channel);
        rec.Pitch = static_cast<std::uint8_t>(n.pitch);
        song.Tracks(n.track).addNote(n.slot, rec);
    }
    song.Lyrics().recreate(songLength, song.Division);
    for (auto& [slot, text] : lyrics)
        song.Lyrics().set(slot, text);
    return song;
}

} // namespace tw::test
