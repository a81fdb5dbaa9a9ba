// The tracks the player keeps silent.
#include "model/TrackMix.h"

namespace tw {

bool trackSounds(const Song& song, const TrackMix& mix, int t)
{
    if (mix.muted.contains(t))
        return false;
    // The silenced melody stays silent even when soloed: with guideMelody false and MelodyTrack 3
    // soloed, track 3 fails here and every other track fails the solo test below.
    if (!mix.guideMelody && song.MelodyTrack == t)
        return false;
    return mix.soloed.empty() || mix.soloed.contains(t);
}

std::vector<TrackOrigin> silencedTracks(const Song& song, const TrackMix& mix)
{
    std::vector<TrackOrigin> silent;
    // A plain mix silences nothing, so the walk is skipped.
    if (mix.plain())
        return silent;
    for (int t = 1; t <= static_cast<int>(song.TrackList.size()); ++t)
        if (!trackSounds(song, mix, t))
            silent.push_back(song.TrackList[static_cast<std::size_t>(t - 1)].Origin);
    return silent;
}

} // namespace tw
