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

    std::bitset<16> channels;
    track.forEachSlot([&](Slot, std::span<const NoteRec> notes) {
        if (notes.size() == 1)
            ++info.SoloNotes;
        for (const NoteRec& n : notes) {
            const int channel = n.Status & 0x0F;
            channels.set(static_cast<std::size_t>(channel));
            if (channel == kDrumChannel)
                ++info.DrumNotes;
            if (n.Pitch >= kSingingLowest && n.Pitch <= kSingingHighest)
                ++info.NotesInSingingRange;
            if (info.NoteCount == 0 || n.Pitch < info.LowestPitch)
                info.LowestPitch = n.Pitch;
            if (info.NoteCount == 0 || n.Pitch > info.HighestPitch)
                info.HighestPitch = n.Pitch;
            ++info.NoteCount;
        }
    });
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels.test(c))
            info.Channels.push_back(static_cast<int>(c) + 1);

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
