// Audio export: a stretch of a song rendered offline, faster than real time, into a WAV
// file, with the same engine that plays in the window.
#pragma once

#include "model/TrackRec.h"
#include "playback/PlayerSong.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tw {

struct RenderOptions {
    Slot from = 0;
    std::optional<Slot> to; // the song's end when not given
    std::string soundFont;  // empty: the system's General MIDI SoundFont
    int sampleRate = 44100;
    int key = 0;                         // semitones from the song's own key
    std::vector<TrackOrigin> silenced;   // tracks that do not sound
};

struct RenderSummary {
    std::int64_t frames = 0; // written, the release after the last slot included
    std::string soundFont;
};

// Writes 16-bit stereo PCM WAV to `out`: the slots from..to, then the sound's release until
// it falls silent (at most a few seconds). Throws RuntimeFailure for a stretch outside the
// song, a missing SoundFont, or output that cannot be written.
RenderSummary RenderSongToWav(const PlayerSong& song, const RenderOptions& options, std::ostream& out);

} // namespace tw
