// Transposing the song's notes.
#include "NoteTranspose.h"

#include "GmInstruments.h"
#include "Texts.h"

#include <algorithm>

namespace tw {

namespace {

// Tests whether a shift keeps the notes on the keyboard, then carries it out. The test only reads
// the song and returns a message about the first note that would leave the range. The move changes
// the tracks' notes, both running totals and the pitch figures in the track descriptions; it makes
// no range test here, so the other call has to come first.
constexpr int kLowestKey = 0;
constexpr int kHighestKey = 127;

bool isDrumNote(const NoteRec& note) { return (note.Status & 0x0F) == kDrumChannel; }

// The counts hold the drums' pitches too: a track whose every pitch fits moved needs no closer look.
bool everyPitchFits(const NoteCounts& counts, int semitones)
{
    // A negative lowest pitch passes at once. With pitches 40 to 120, a shift of 7 reaches 127 and
    // fits; 8 reaches 128 and sends the track to the note-by-note look.
    return counts.LowestPitch < 0 ||
        (counts.LowestPitch + semitones >= kLowestKey && counts.HighestPitch + semitones <= kHighestKey);
}

} // namespace

std::optional<std::string> transposeRefusal(const Song& song, int semitones)
{
    const int tracks = std::min(song.TrackCount, static_cast<int>(song.TrackList.size()));
    for (int t = 1; t <= tracks; ++t) {
        const TrackRec& track = song.Tracks(t);
        if (everyPitchFits(track.counts(), semitones))
            continue;
        std::optional<std::string> refusal;
        track.forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
            // Once a refusal is set, later slots are passed over, so the first note found stays
            // the one reported.
            for (std::size_t k = 0; k < notes.size() && !refusal; ++k) {
                const int moved = notes[k].Pitch + semitones;
                if (isDrumNote(notes[k]) || (moved >= kLowestKey && moved <= kHighestKey))
                    continue;
                const Tick onset = track.onsetTick(s, k, song.Division);
                refusal = texts::transposeRefused(pitchName(notes[k].Pitch), song.Meter.barBeatAt(onset, song.Division).bar,
                    t, moved > kHighestKey);
            }
        });
        if (refusal)
            return refusal;
    }
    return std::nullopt;
}

void transposeNotes(Song& song, int semitones)
{
    if (semitones == 0)
        return;
    for (TrackRec& track : song.TrackList)
        track.transposeNotes(semitones);
    // Both totals accumulate, so a shift of 3 followed by -3 brings them back.
    song.NoteTranspose += semitones;
    song.SoundTranspose += semitones;
    for (TrackInfo& info : song.TrackInfos) {
        if (info.Number < 1 || info.Number > static_cast<int>(song.TrackList.size()))
            continue;
        // Read after the loop that moved the notes, since the counts must be the new ones.
        const TrackRec& track = song.Tracks(info.Number);
        info.LowestPitch = track.counts().LowestPitch;
        info.HighestPitch = track.counts().HighestPitch;
        info.NotesInSingingRange = track.counts().NotesInSingingRange;
        info.SoloNotes = track.oneLineNotes(); // a drum note beside a moved one may match it or no longer
    }
}

} // namespace tw
