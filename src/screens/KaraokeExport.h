// The song leaving the program as files a karaoke host plays: an MP3+G pair or a video.
// Each export renders the audio through the player's synthesizer as the session plays it,
// draws the karaoke screens in step with it, and writes its files under temporary names that
// become the targets only when complete. Needs a QGuiApplication for the fonts; runs on any
// thread.
#pragma once

#include "model/Song.h"
#include "model/TrackMix.h"

#include <QFont>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tw::screens {

// How the session plays the song: the export sounds the same.
struct ExportPlayback {
    double speed = 1.0; // the tempo multiplier
    int key = 0;        // semitones from the song's own
    std::vector<TrackOrigin> silenced;
    std::string soundFont; // empty: the system's General MIDI SoundFont
};

// Told the share of the work done, 0 to 1, now and then; false cancels.
using ExportProgress = std::function<bool(double done)>;

struct ExportResult {
    bool cancelled = false; // nothing was written
    double seconds = 0;     // the length of what was written
    std::size_t screens = 0;
    double latestSeconds = 0; // how late the latest picture came, when some could not be on time
};

// NAME.mp3 and NAME.cdg beside each other, for `cdgPath` NAME.cdg. `font` gives the lyrics'
// family. Throws RuntimeFailure with a sentence (a song without lyrics, a file that cannot be
// written); then, as after a cancel, neither file is left.
ExportResult exportMp3g(const Song& song, const ExportPlayback& playback, const QFont& font,
    const std::filesystem::path& cdgPath, const ExportProgress& progress = {});

// The video's picture size and frame rate.
struct VideoFormat {
    int width = 1280;
    int height = 720;
    int fps = 30;
};

// An MP4 video at `mp4Path`: the karaoke screens over the song's audio. A song without lyrics
// gets its title over the music. Throws RuntimeFailure as exportMp3g does, leaving no file.
ExportResult exportVideo(const Song& song, const ExportPlayback& playback, const QFont& font,
    const std::filesystem::path& mp4Path, const VideoFormat& format, const ExportProgress& progress = {});

} // namespace tw::screens
