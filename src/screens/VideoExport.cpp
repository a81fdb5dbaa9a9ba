// The karaoke video: the audio rendered block by block drives the pictures, so that each
// block of sound is followed by the frames it reaches and the file interleaves both as it
// grows. Frames whose picture did not change are sent as repeats.
#include "screens/KaraokeExport.h"

#include "export/PartFiles.h"
#include "model/Failure.h"
#include "screens/ExportSteps.h"
#include "screens/VideoKaraoke.h"
#include "textcodec/SongConverters.h"
#include "video/Mp4Writer.h"

#include <cmath>

namespace tw::screens {

namespace fs = std::filesystem;

namespace {

class VideoSink final : public AudioSink {
public:
    VideoSink(video::Mp4Writer& writer, KaraokeFrames& frames, int sampleRate, int fps)
        : m_writer(writer), m_frames(frames), m_sampleRate(sampleRate), m_fps(fps) {}

    bool write(std::span<const std::int16_t> interleaved) override
    {
        m_writer.writeAudio(interleaved);
        m_audioFrames += static_cast<std::int64_t>(interleaved.size() / SongAudioSource::kChannels);
        framesUpTo(framesReached());
        return true;
    }

    void finish() override
    {
        // The picture lasts as long as the sound.
        framesUpTo(framesReached());
        m_writer.finish();
    }

    std::int64_t frames() const { return m_next; }

private:
    // The frames that start before the end of the audio written so far.
    std::int64_t framesReached() const { return (m_audioFrames * m_fps + m_sampleRate - 1) / m_sampleRate; }

    void framesUpTo(std::int64_t end)
    {
        for (; m_next < end; ++m_next) {
            if (m_frames.draw(m_next)) {
                const QImage& picture = m_frames.picture();
                m_writer.writeFrame(picture.constBits(), static_cast<int>(picture.bytesPerLine()));
            } else {
                m_writer.repeatFrame();
            }
        }
    }

    video::Mp4Writer& m_writer;
    KaraokeFrames& m_frames;
    std::int64_t m_sampleRate;
    std::int64_t m_fps;
    std::int64_t m_audioFrames = 0;
    std::int64_t m_next = 0;
};

} // namespace

ExportResult exportVideo(const Song& song, const ExportPlayback& playback, const QFont& font,
    const fs::path& mp4Path, const VideoFormat& format, const ExportProgress& progress)
{
    const lyrics::SongTextDecoder decode = textcodec::songDecoder(song.Encoding);
    std::vector<lyrics::KaraokeScreen> screens = lyrics::karaokeScreens(song, decode);
    const std::size_t screenCount = screens.size();
    PartFiles files({mp4Path});
    ExportResult result;

    const std::shared_ptr<const PlayerSong> events = playerEvents(song);
    SongAudioSource source(*events, renderOptions(playback));
    video::VideoSettings settings;
    settings.width = format.width;
    settings.height = format.height;
    settings.fps = format.fps;
    settings.sampleRate = source.sampleRate();
    // Created here first, so that a folder that cannot take it is named as the user gave it.
    createPart(files.part(0), mp4Path).close();
    auto writer = std::make_unique<video::Mp4Writer>(files.part(0).string(), settings);

    VideoKaraokeOptions options;
    options.font = font;
    options.titleLines = titleLines(song, decode);
    options.width = format.width;
    options.height = format.height;
    options.fps = format.fps;
    options.speed = playback.speed;
    KaraokeFrames frames(song, std::move(screens), options);
    VideoSink sink(*writer, frames, source.sampleRate(), format.fps);
    ProgressSink reporting(sink, source, progress, 0, 1);
    const RenderSummary audio = source.renderTo(reporting);
    if (audio.end == RenderEnd::Cancelled) {
        result.cancelled = true;
        return result;
    }
    writer.reset();
    files.keep();
    result.seconds = static_cast<double>(sink.frames()) / format.fps;
    result.screens = screenCount;
    return result;
}

} // namespace tw::screens
