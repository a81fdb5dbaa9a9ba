// The steps the exports share.
#include "screens/ExportSteps.h"

#include "model/Failure.h"
#include "playback/PlayerSong.h"

#include <cerrno>
#include <cstring>

namespace tw::screens {

namespace fs = std::filesystem;

std::shared_ptr<const PlayerSong> playerEvents(const Song& song)
{
    // The pointer is shared with the song, so events its load already made are neither read nor
    // built a second time.
    if (song.PlayerEvents)
        return song.PlayerEvents;
    if (song.SourcePath.empty())
        throw RuntimeFailure("The song has no music to play.");
    return std::make_shared<const PlayerSong>(ReadPlayerSong(song.SourcePath));
}

RenderOptions renderOptions(const ExportPlayback& playback)
{
    RenderOptions options;
    options.soundFont = playback.soundFont;
    options.key = playback.key;
    options.speed = playback.speed;
    options.silenced = playback.silenced;
    return options;
}

std::vector<std::string> titleLines(const Song& song, const lyrics::SongTextDecoder& decode)
{
    std::vector<std::string> lines;
    // The result has three entries in this order, blank ones included; with an empty decoder the
    // stored bytes pass through unchanged.
    for (const std::string* line : {&song.SongInfo1, &song.SongInfo2, &song.SongInfo3})
        lines.push_back(decode ? decode(*line) : *line);
    return lines;
}

std::ofstream createPart(const fs::path& part, const fs::path& target)
{
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::string text = "Cannot create ";
        text += target.string();
        text += ": ";
        text += std::strerror(errno);
        text += '.';
        throw RuntimeFailure(text);
    }
    return out;
}

void closePart(std::ofstream& out, const fs::path& target)
{
    // Closing flushes what the stream still buffers, and an earlier failed write leaves its error
    // state set, so the one test below covers the whole file and has to come after the close.
    out.close();
    if (!out) {
        std::string text = "Cannot write ";
        text += target.string();
        text += ". The disk may be full.";
        throw RuntimeFailure(text);
    }
}

bool ProgressSink::write(std::span<const std::int16_t> interleaved)
{
    if (m_progress) {
        // Halfway through the audio, a start of 0.5 and a share of 0.4 report 0.5 + 0.4 * 0.5 =
        // 0.7. The report comes before the block is passed on, so a cancel leaves this block
        // unwritten.
        const double done = static_cast<double>(m_source.framesDone()) / static_cast<double>(m_source.maxFrames());
        if (!m_progress(m_start + m_share * done))
            return false;
    }
    return m_to.write(interleaved);
}

} // namespace tw::screens
