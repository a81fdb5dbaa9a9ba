// The song's karaoke screens as CD+G graphics: a title screen with the song's information
// lines during the intro, each screen drawn before it is sung, and each syllable turning the
// sung colour on the packet of its own time. The screens are laid out as the preview lays
// them out, in the CD+G screen's safe area.
#pragma once

#include "export/CdgEncoder.h"
#include "lyrics/KaraokeScreens.h"

#include <QFont>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tw::screens {

// Beyond this the CD+G screen's few pixels fill with one word.
constexpr int kCdgLargestPixels = 24;

struct CdgKaraokeOptions {
    QFont font;                          // the lyrics' family; drawn bold without smoothing
    std::vector<std::string> titleLines; // UTF-8, shown during the intro; none: no title screen
    // The graphics come this much later than the song's own times: the delay the audio
    // beside them starts with (an MP3's encoder and decoder delay).
    double delaySeconds = 0;
    double endSeconds = 0; // the stream's length: the audio's
    double speed = 1.0;    // the tempo multiplier the audio was rendered at
};

struct CdgKaraokeSummary {
    std::uint64_t packets = 0;
    std::uint64_t latePackets = 0; // packets by which pictures came after their time, in all
    std::uint64_t maxLateness = 0;
    bool cancelled = false;
};

// Called now and then with the packets written and the stream's total; false cancels.
using CdgProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Writes the stream to `sink`. Needs a QGuiApplication for the fonts.
CdgKaraokeSummary writeKaraokeCdg(const Song& song, const std::vector<lyrics::KaraokeScreen>& screens,
    const CdgKaraokeOptions& options, const cdg::CdgSink& sink, const CdgProgress& progress = {});

} // namespace tw::screens
