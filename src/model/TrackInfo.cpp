// The description of each music track, taken from its note grid and the facts the note
// reader kept from its chunk.
#include "TrackInfo.h"

#include "GmInstruments.h"
#include "LyricTicks.h"
#include "MelodyNotes.h"
#include "Song.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

namespace tw {

namespace {

// How the track's first kPhraseSample onsets breathe and move, in beats of `division` ticks,
// from each onset's step to the next and the rest after its note. The steps and rests are
// kept in ticks, which order as their beats do.
void describePhrases(TrackInfo& info, std::span<Tick> steps, std::span<Tick> rests, int division)
{
    if (steps.empty())
        return;
    auto beats = [division](Tick ticks) { return static_cast<double>(ticks) / division; };
    // In place: only the count of breaths is taken from the rests afterwards.
    auto median = [&](std::span<Tick> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return beats(v[v.size() / 2]);
    };
    const double usual = median(rests);
    const double breath = std::max({0.5, usual + 0.4, 3.0 * usual});
    info.Breaths = static_cast<std::size_t>(
        std::count_if(rests.begin(), rests.end(), [&](Tick r) { return beats(r) >= breath; }));
    info.MedianStep = static_cast<int>(std::lround(std::min(median(steps), 1e6) * 100.0));
}

// The steps and rests of the melody notes of a track (melodyNotes); a note left open lasts to
// the next onset, so no rest follows it.
void lookAtPhrases(TrackInfo& info, const Song& song, int number, int division)
{
    // Written by index, never cleared first: a step and a rest between each two onsets of
    // the sample.
    const std::unique_ptr<Tick[]> steps = std::make_unique_for_overwrite<Tick[]>(kPhraseSample);
    const std::unique_ptr<Tick[]> rests = std::make_unique_for_overwrite<Tick[]>(kPhraseSample);
    Tick before = 0, lengthBefore = 0;
    bool openBefore = false;
    std::size_t onsets = 0;
    auto onset = [&](Tick tick, Tick length, bool open) {
        if (onsets > 0) {
            const Tick step = tick - before;
            steps[onsets - 1] = step;
            rests[onsets - 1] = std::max<Tick>(0, step - (openBefore ? step : lengthBefore));
        }
        ++onsets;
        before = tick;
        lengthBefore = length;
        openBefore = open;
    };
    const TrackRec& track = song.Tracks(number);
    if (track.onGrid()) {
        // The onsets read straight from the grid, one a slot, as melodyNotes finds them.
        track.forEachSlotFrom(0, [&](Slot s, std::span<const NoteRec> notes, std::span<const std::uint16_t>) {
            if (onsets == kPhraseSample)
                return false;
            const Tick slotTick = firstTickOfSlot(s, division);
            const SlotOnset o = onsetOfSlot(notes, slotTick);
            onset(slotTick, o.length, o.open);
            return true;
        });
    } else {
        // Open notes' lengths are filled in already: to the next onset.
        for (const MelodyNote& m : melodyNotes(song, number, 0, std::numeric_limits<Slot>::max(), kPhraseSample))
            onset(m.tick, m.length, false);
    }
    info.SampledOnsets = onsets;
    const std::size_t between = onsets > 0 ? onsets - 1 : 0;
    describePhrases(info, std::span<Tick>(steps.get(), between), std::span<Tick>(rests.get(), between), division);
}

TrackInfo describe(int number, const TrackRec& track)
{
    TrackInfo info;
    info.Number = number;
    info.Name = track.Name;
    if (track.FirstProgram)
        info.Program = track.FirstProgram->Program;

    // Counted as the notes were read: the survey does not go over them again.
    const NoteCounts& counts = track.counts();
    info.NoteCount = track.noteCount();
    info.DrumNotes = counts.DrumNotes;
    info.NotesInSingingRange = counts.NotesInSingingRange;
    info.LowestPitch = counts.LowestPitch;
    info.HighestPitch = counts.HighestPitch;
    info.SoloNotes = track.oneLineNotes();
    for (int c = 0; c < 16; ++c)
        if (counts.Channels & (1u << c))
            info.Channels.push_back(c + 1);

    if (info.isDrums())
        info.Instrument = kDrumsName;
    else if (info.Program)
        info.Instrument = gmInstrumentName(*info.Program);
    return info;
}

} // namespace

std::vector<TrackInfo> describeTracks(const Song& song)
{
    std::vector<TrackInfo> infos;
    const int tracks = std::min(song.TrackCount, static_cast<int>(song.TrackList.size()));
    for (int t = 1; t <= tracks; ++t) {
        infos.push_back(describe(t, song.Tracks(t)));
        // Drums and empty tracks are never sung: no need to look at their phrases.
        if (!infos.back().isDrums() && infos.back().NoteCount > 0)
            lookAtPhrases(infos.back(), song, t, lyricDivision(song));
    }
    return infos;
}

std::string pitchName(int pitch)
{
    static constexpr std::array<const char*, 12> kNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A",
        "A#", "B"};
    if (pitch < 0)
        return {};
    return std::string(kNames[static_cast<std::size_t>(pitch % 12)]) + std::to_string(pitch / 12 - 1);
}

std::string rangeText(const TrackInfo& info)
{
    if (info.NoteCount == 0)
        return {};
    if (info.LowestPitch == info.HighestPitch)
        return pitchName(info.LowestPitch);
    return pitchName(info.LowestPitch) + "\u2013" + pitchName(info.HighestPitch);
}

} // namespace tw
