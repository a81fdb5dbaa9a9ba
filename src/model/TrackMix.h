// Which music tracks sound while the song plays: the user's mute and solo choices and the
// melody guide. The session's choice, never the file's.
#pragma once

#include "model/Song.h"

#include <set>
#include <vector>

namespace tw {

// The keys a singer may choose: an octave either way of the song's own.
constexpr int kMaxKeySemitones = 12;

struct TrackMix {
    std::set<int> muted;      // track numbers 1..TrackCount, as the Tracks dialog numbers them
    std::set<int> soloed;
    bool guideMelody = true;  // false: the melody track is silent, for singing it yourself

    bool plain() const { return muted.empty() && soloed.empty() && guideMelody; }
    bool operator==(const TrackMix&) const = default;
};

// Whether track t (1..TrackCount) sounds: not muted, not the silenced melody, and soloed
// while any track is.
bool trackSounds(const Song& song, const TrackMix& mix, int t);

// Where the silent tracks came from in the file, for the player.
std::vector<TrackOrigin> silencedTracks(const Song& song, const TrackMix& mix);

} // namespace tw
