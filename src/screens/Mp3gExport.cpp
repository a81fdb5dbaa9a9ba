// The MP3+G pair: the song's audio as MP3, then its screens as CD+G graphics that allow for
// the MP3's delay, both through temporary files.
#include "screens/KaraokeExport.h"

#include "export/PartFiles.h"
#include "lyrics/KaraokeScreens.h"
#include "model/Failure.h"
#include "playback/Mp3Writer.h"
#include "playback/SongRender.h"
#include "screens/CdgKaraoke.h"
#include "screens/ExportSteps.h"
#include "textcodec/SongConverters.h"

#include <fstream>

namespace tw::screens {

namespace fs = std::filesystem;

namespace {

// Audio takes most of the time: synthesis and MP3 encoding against drawing a few pictures.
constexpr double kAudioShare = 0.8;

} // namespace

// Sound comes first because the graphics depend on it: they take their offset from the encoder's
// delay and their end from the number of frames rendered, and both are read once renderTo() has
// returned. A cancel in either half returns with `cancelled` set, before files.keep() is reached.
ExportResult exportMp3g(const Song& song, const ExportPlayback& playback, const QFont& font,
    const fs::path& cdgPath, const ExportProgress& progress)
{
    const lyrics::SongTextDecoder decode = textcodec::songDecoder(song.Encoding);
    const std::vector<lyrics::KaraokeScreen> screens = lyrics::karaokeScreens(song, decode);
    // Checked before either part is created, and before the slow audio rendering.
    if (screens.empty())
        throw RuntimeFailure("The song has no lyrics to show.");
    // replace_extension changes the path it is called on, hence the copy: "a/song.cdg" stays as it
    // is and gives "a/song.mp3".
    const fs::path mp3Path = fs::path(cdgPath).replace_extension(".mp3");
    // The order here fixes the indices below: part(0) is the MP3, part(1) the graphics.
    PartFiles files({mp3Path, cdgPath});
    ExportResult result;

    std::ofstream mp3 = createPart(files.part(0), mp3Path);
    const std::shared_ptr<const PlayerSong> events = playerEvents(song);
    SongAudioSource source(*events, renderOptions(playback));
    Mp3Writer writer(mp3, source.sampleRate());
    ProgressSink audioSink(writer, source, progress, 0, kAudioShare);
    const RenderSummary audio = source.renderTo(audioSink);
    if (audio.end == RenderEnd::Cancelled) {
        result.cancelled = true;
        return result;
    }
    closePart(mp3, mp3Path);

    std::ofstream cdg = createPart(files.part(1), cdgPath);
    CdgKaraokeOptions options;
    options.font = font;
    options.titleLines = titleLines(song, decode);
    const double rate = source.sampleRate();
    // The delay is counted in samples, so dividing by the rate gives seconds: 2205 samples at
    // 44100 Hz would be 0.05 s.
    options.delaySeconds = writer.delay().total() / rate;
    options.endSeconds = static_cast<double>(audio.frames) / rate;
    options.speed = playback.speed;
    const CdgKaraokeSummary graphics = writeKaraokeCdg(song, screens, options,
        [&](std::span<const std::uint8_t> bytes) {
            cdg.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        },
        [&](std::uint64_t done, std::uint64_t total) {
            // The pictures fill what the audio left of the progress range: half the work done
            // reports 0.8 + 0.2 * 0.5 = 0.9. A total of 0 counts as finished, which avoids
            // dividing by zero, and without a progress function the answer is to go on.
            return !progress ||
                progress(kAudioShare + (1 - kAudioShare) * (total ? static_cast<double>(done) / static_cast<double>(total) : 1.0));
        });
    if (graphics.cancelled) {
        result.cancelled = true;
        return result;
    }
    closePart(cdg, cdgPath);
    // Reached only when both parts are written and closed, so the pair is kept together or not at
    // all.
    files.keep();

    result.seconds = static_cast<double>(graphics.packets) / static_cast<double>(cdg::kPacketsPerSecond);
    result.screens = screens.size();
    // Lateness is counted in packets; without a late packet latestSeconds keeps its default.
    if (graphics.latePackets > 0)
        result.latestSeconds = static_cast<double>(graphics.maxLateness) / static_cast<double>(cdg::kPacketsPerSecond);
    return result;
}

} // namespace tw::screens
