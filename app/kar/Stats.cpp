// `tunewright-kar stats [--kar|--mid] FILE...`: one summary line per file, loaded as dump does.
#include "Tool.h"

#include <cstdio>

namespace {

// Prints one tab-separated line to standard output for each song file named, built by loading the
// file and counting what was loaded. A file that fails to load still gets a line, ending in
// "failed", while its reason goes to standard error, so output lines match the arguments in order.
constexpr std::string_view kUsage = "stats [--kar|--mid] FILE...";

} // namespace

int runStats(const std::vector<std::string>& arguments)
{
    using namespace tw;
    using namespace tw::kar;

    // takeLoadOption strips the words it recognises, so it needs a copy it may change.
    std::vector<std::string> args = arguments;
    LoadAs as = LoadAs::ByName;
    std::string error;
    if (!takeLoadOption(args, as, error))
        return usageError("stats", kUsage, error);
    for (const std::string& a : args)
        if (a.starts_with("--"))
            return usageError("stats", kUsage, "unknown option " + a);
    if (args.empty())
        return usageError("stats", kUsage, "give the files to summarise");

    // One failed load makes the exit status kExitFailed, but the remaining files are still loaded
    // and reported.
    int status = kExitOk;
    for (const std::string& path : args) {
        ToolLoad load = loadForTool(path, as);
        std::string line = path;
        if (load.result.ok) {
            std::size_t notes = 0;
            for (const TrackRec& track : load.song.TrackList)
                notes += track.noteCount();
            line += "\tdivision " + std::to_string(load.song.Division) + "\ttracks " +
                std::to_string(load.song.TrackCount) + "\tnotes " + std::to_string(notes) + "\tsongLength " +
                std::to_string(load.result.songLength) + "\tlyrics " +
                std::to_string(load.song.Lyrics().events().size()) + "\n";
        } else {
            line += "\tfailed\n";
            reportFailedLoad("stats", path, load);
            status = kExitFailed;
        }
        // Flushing for each file turns a full disk or closed pipe into an error here instead of
        // one lost at exit.
        if (!writeOut(line) || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "tunewright-kar stats: cannot write to standard output\n");
            return kExitFailed;
        }
    }
    return status;
}
