// `tunewright-kar lrc [--kar|--mid] [--encoding NAME] [--enhanced] FILE`: the song's lyrics as
// LRC on standard output.
#include "Tool.h"

#include "lyrics/Lrc.h"
#include "textcodec/SongConverters.h"

#include <algorithm>
#include <cstdio>

namespace {

// Turns a loaded song into LRC text and writes it to standard output in one piece. The --enhanced
// flag is picked out first, the shared parser handles the remaining words, and the song's encoding
// selects the decoder.
constexpr std::string_view kUsage = "lrc [--kar|--mid] [--encoding NAME] [--enhanced] FILE";

} // namespace

int runLrc(const std::vector<std::string>& arguments)
{
    using namespace tw;
    using namespace tw::kar;

    std::vector<std::string> args = arguments;
    lyrics::LrcOptions options;
    // std::remove moves the other words forward and returns their new end, which differs from
    // args.end() when the flag was there. The comparison has to come before erase, which
    // invalidates both iterators.
    const auto enhanced = std::remove(args.begin(), args.end(), "--enhanced");
    options.enhanced = enhanced != args.end();
    args.erase(enhanced, args.end());
    SongArgument argument;
    std::string error;
    if (!takeSongArgument(args, argument, "give the song file", error))
        return usageError("lrc", kUsage, error);
    const std::string& path = argument.path;
    ToolLoad load = loadForTool(path, argument.as, argument.encoding);
    if (!load.result.ok) {
        reportFailedLoad("lrc", path, load);
        return kExitFailed;
    }
    const Song& song = load.song;
    const std::string lrc = lyrics::writeLrc(
        song, options, textcodec::songDecoder(song.Encoding));
    if (!writeOut(lrc) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tunewright-kar lrc: cannot write to standard output\n");
        return kExitFailed;
    }
    return kExitOk;
}
