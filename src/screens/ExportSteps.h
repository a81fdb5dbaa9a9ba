// The steps every export shares: the song's audio as the session plays it, the title lines,
// progress through the audio, and the temporary files' creation and closing.
#pragma once

#include "lyrics/KaraokeScreens.h"
#include "playback/SongRender.h"
#include "screens/KaraokeExport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tw::screens {

// The song's events for the synthesizer: those its load made, else read again from its file.
std::shared_ptr<const PlayerSong> playerEvents(const Song& song);

RenderOptions renderOptions(const ExportPlayback& playback);

// The Song Info lines, decoded, for a title screen.
std::vector<std::string> titleLines(const Song& song, const lyrics::SongTextDecoder& decode);

// Opens `part` for writing; the sentence names `target`, the file the user asked for.
std::ofstream createPart(const std::filesystem::path& part, const std::filesystem::path& target);
// Closes it, throwing RuntimeFailure when the last bytes could not be written.
void closePart(std::ofstream& out, const std::filesystem::path& target);

// Passes the audio on, reporting its share of the progress (from `start`, `share` of the
// whole) and cancelling when the progress says so.
class ProgressSink final : public AudioSink {
public:
    ProgressSink(AudioSink& to, const SongAudioSource& source, const ExportProgress& progress, double start, double share)
        : m_to(to), m_source(source), m_progress(progress), m_start(start), m_share(share) {}
    bool write(std::span<const std::int16_t> interleaved) override;
    void finish() override { m_to.finish(); }

private:
    AudioSink& m_to;
    const SongAudioSource& m_source;
    const ExportProgress& m_progress;
    double m_start;
    double m_share;
};

} // namespace tw::screens
