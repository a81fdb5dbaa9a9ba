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

namespace tw {

namespace {

// How the track's first onsets breathe and move, in beats of `division` ticks.
void describePhrases(TrackInfo& info, const std::vector<MelodyNote>& notes, int division)
{
    info.SampledOnsets = notes.size();
    if (notes.size() < 2)
        return;
    std::vector<double> rests, steps;
    for (std::size_t j = 1; j < notes.size(); ++j) {
        const Tick step = notes[j].tick - notes[j - 1].tick;
        steps.push_back(static_cast<double>(step) / division);
        rests.push_back(std::max<double>(0.0, static_cast<double>(step - notes[j - 1].length) / division));
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double usual = median(rests);
    const double breath = std::max({0.5, usual + 0.4, 3.0 * usual});
    info.Breaths = static_cast<std::size_t>(std::count_if(rests.begin(), rests.end(), [breath](double r) { return r >= breath; }));
    info.MedianStep = static_cast<int>(std::lround(std::min(median(steps), 1e6) * 100.0));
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
            describePhrases(infos.back(), melodyNotes(song, t, 0, std::numeric_limits<Slot>::max(), kPhraseSample), lyricDivision(song));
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
