// `tunewright-kar video [--kar|--mid] IN OUT.mp4 [--size 1280x720|1920x1080] [--fps N]`: the
// song's karaoke screens over its audio, as an MP4 video.
#include "Video.h"
#include "ExportTool.h"
#include "Tool.h"

#include "screens/KaraokeExport.h"

#include <QFont>

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage = "video [--kar|--mid] IN OUT.mp4 [--size 1280x720|1920x1080] [--fps N]";
// The message in runVideo spells out 10 and 60 as text, so a change to either limit must be made
// there too.
constexpr int kMinFps = 10;
constexpr int kMaxFps = 60;

int usageError(const std::string& what) { return tw::kar::usageError("video", kUsage, what); }

} // namespace

int runVideo(const std::vector<std::string>& given)
{
    // A copy, because takeLoadOption needs a list it can change; the loop below knows neither
    // --kar nor --mid and would refuse them as unknown options.
    std::vector<std::string> args = given;
    tw::kar::LoadAs as = tw::kar::LoadAs::ByName;
    std::string error;
    if (!tw::kar::takeLoadOption(args, as, error))
        return usageError(error);
    tw::screens::VideoFormat format;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--size" || word == "--fps") {
            if (i + 1 == args.size())
                return usageError(word + " needs a value");
            const std::string& value = args[++i];
            if (word == "--size") {
                // Each size carries over the frame rate already held, so --size and --fps work in
                // either order; when one is repeated, the last wins.
                if (value == "1280x720")
                    format = {1280, 720, format.fps};
                else if (value == "1920x1080")
                    format = {1920, 1080, format.fps};
                else
                    return usageError("the size is 1280x720 or 1920x1080, not \"" + value + "\"");
            } else {
                int fps = 0;
                // The whole word must be the number: "30" passes, "29.97" stops at the point and
                // is refused, and an empty or overflowing value sets ec.
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), fps);
                if (ec != std::errc() || end != value.data() + value.size() || fps < kMinFps || fps > kMaxFps)
                    return usageError("the frame rate is a whole number from 10 to 60, not \"" + value + "\"");
                format.fps = fps;
            }
        } else if (word.starts_with("--")) {
            // A file whose name starts with "--" therefore needs a path in front, such as
            // "./--song.mid".
            return usageError("unknown option " + word);
        } else {
            files.push_back(word);
        }
    }
    if (files.size() != 2)
        return usageError("give the song and the .mp4 file to write");
    const std::string& input = files[0];
    const fs::path target = files[1];
    if (!tw::kar::hasExtension(target.string(), ".mp4"))
        return usageError("the video's name ends in .mp4, not \"" + target.string() + "\"");

    // The song is loaded only once every word has been checked, so a usage error costs no loading.
    const tw::kar::ToolLoad load = tw::kar::loadForExport(input, as);
    // Qt needs its application object before a QFont is made, and this one lives until the
    // function returns, past the export.
    const auto app = tw::kar::fontApplication("video");
    tw::kar::TerminalProgress progress;
    const tw::screens::ExportResult written = tw::screens::exportVideo(load.song, tw::screens::ExportPlayback{},
        QFont(QStringLiteral("Liberation Sans")), target, format, [&](double done) {
            progress.report(done);
            return true;
        });
    // An exception from loading or exporting skips this line and reaches main, which prints it and
    // returns kExitFailed.
    std::printf("%s: %.1f s of %dx%d video at %d frames a second, %zu screens\n", target.string().c_str(), written.seconds,
        format.width, format.height, format.fps, written.screens);
    return 0;
}
