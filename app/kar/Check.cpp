// `tunewright-kar check [--kar|--mid] [--encoding NAME] FILE`: what will go wrong when the song
// is sung from a karaoke player, one problem a line.
#include "Tool.h"

#include "lyrics/SongChecks.h"
#include "textcodec/SongConverters.h"

#include <cstdio>

namespace {

// Loads one song, runs the lyric checks over it and writes each problem as slot, kind and message
// separated by tabs. The words are parsed before anything is loaded, and both text converters are
// built from the encoding the loaded song carries. The exit status tells a script how the check
// ended.
constexpr std::string_view kUsage = "check [--kar|--mid] [--encoding NAME] FILE";

} // namespace

int runCheck(const std::vector<std::string>& arguments)
{
    using namespace tw;
    using namespace tw::kar;

    std::vector<std::string> args = arguments;
    SongArgument argument;
    std::string error;
    if (!takeSongArgument(args, argument, "give the file to check", error))
        return usageError("check", kUsage, error);
    const std::string& path = argument.path;
    ToolLoad load = loadForTool(path, argument.as, argument.encoding);
    if (!load.result.ok) {
        reportFailedLoad("check", path, load);
        return kExitFailed;
    }
    const Song& song = load.song;
    const std::vector<lyrics::Problem> problems =
        lyrics::checkSong(song, textcodec::songTextCheck(song.Encoding), textcodec::songDecoder(song.Encoding));
    std::string out;
    for (const lyrics::Problem& p : problems)
        out += std::to_string(p.slot) + "\t" + p.kind + "\t" + lyrics::problemMessage(p) + "\n";
    if (!writeOut(out) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tunewright-kar check: cannot write to standard output\n");
        return kExitFailed;
    }
    // A song without problems prints nothing and gives kExitOk; one problem is enough for
    // kExitFailed, the same status a failed load gives.
    return problems.empty() ? kExitOk : kExitFailed;
}
