// The description of each music track, taken from its note grid and the facts the note
// reader kept from its chunk.
#include "TrackInfo.h"

#include "GmInstruments.h"
#include "Song.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace tw {

namespace {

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
    info.SoloNotes = track.soloSlots();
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
    for (int t = 1; t <= tracks; ++t)
        infos.push_back(describe(t, song.Tracks(t)));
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
