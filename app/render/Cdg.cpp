// `tunewright-kar cdg [--kar|--mid] IN OUT.cdg`: the song's audio as OUT.mp3 and its karaoke
// screens as CD+G graphics in OUT.cdg, in step with what a player sounds.
#include "Cdg.h"
#include "ExportTool.h"
#include "Tool.h"

#include "screens/KaraokeExport.h"

#include <QFont>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Exports a song to a pair of files for a karaoke player and prints a short summary. The arguments
// are checked first, then the song is loaded, then the Qt application is made, and exportMp3g does
// the work with progress shown on the terminal. Load failures leave here as exceptions, so the
// caller has to catch them.
constexpr std::string_view kUsage = "cdg [--kar|--mid] IN OUT.cdg";

int usageError(const std::string& what) { return tw::kar::usageError("cdg", kUsage, what); }

} // namespace

int runCdg(const std::vector<std::string>& given)
{
    std::vector<std::string> args = given;
    tw::kar::LoadAs as = tw::kar::LoadAs::ByName;
    std::string error;
    if (!tw::kar::takeLoadOption(args, as, error))
        return usageError(error);
    for (const std::string& word : args)
        if (word.starts_with("--"))
            return usageError("unknown option " + word);
    if (args.size() != 2)
        return usageError("give the song and the .cdg file to write");
    const std::string& input = args[0];
    const fs::path cdgPath = args[1];
    // The test ignores case, so "SONG.CDG" is accepted too.
    if (!tw::kar::hasExtension(cdgPath.string(), ".cdg"))
        return usageError("the graphics file's name ends in .cdg, not \"" + cdgPath.string() + "\"");

    const tw::kar::ToolLoad load = tw::kar::loadForExport(input, as);
    // Held in a variable to the end of the function because QFont needs a living QGuiApplication.
    const auto app = tw::kar::fontApplication("cdg");
    tw::kar::TerminalProgress progress;
    const tw::screens::ExportResult written = tw::screens::exportMp3g(load.song, tw::screens::ExportPlayback{},
        QFont(QStringLiteral("Liberation Sans")), cdgPath, [&](double done) {
            progress.report(done);
            return true;
        });
    // replace_extension changes a temporary copy, so cdgPath keeps its name: "out/song.cdg" is
    // reported with "song.mp3" beside it.
    std::printf("%s: %.1f s of graphics, %zu screens; %s beside it\n", cdgPath.string().c_str(), written.seconds,
        written.screens, fs::path(cdgPath).replace_extension(".mp3").filename().string().c_str());
    if (written.latestSeconds > 0)
        std::printf("some pictures came late: %.2f s at most\n", written.latestSeconds);
    return 0;
}
