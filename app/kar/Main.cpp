// tunewright-kar: the song files of Tunewright Creator without the window, for batch work
// and for checking files. One subcommand per task, found in the table below.
#include "Tool.h"

#include "model/Encodings.h"

#ifdef TW_WITH_RENDER
#include "RenderLauncher.h"
#endif

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <exception>
#include <string_view>

namespace {

struct Subcommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args);
    std::string_view usage;
    std::string_view summary;
};

constexpr Subcommand kSubcommands[] = {
    {"dump", runDump, "dump [--kar|--mid] [--encoding NAME] FILE", "print the loaded song as JSON"},
    {"make", runMake,
        "make [--kar|--mid] [--encoding NAME] [--lyric-events|--no-lyric-events] IN OUT [--lyrics FILE | --lrc FILE] "
        "[--info TEXT]... [--title TEXT]...",
        "save IN as the karaoke file OUT with lyrics (SLOT<TAB>TEXT lines, or timed LRC) and texts"},
    {"stats", runStats, "stats [--kar|--mid] FILE...", "one summary line per file"},
    {"syllables", runSyllables, "syllables [--lang LL_CC] FILE",
        "print the UTF-8 text FILE with its words split into sung syllables"},
    {"place", runPlace, "place [--kar|--mid] IN OUT --text FILE [--track N] [--from SLOT] [--lang LL_CC] [--encoding NAME]",
        "place the syllables of a text on the melody of IN, one per note, and save OUT as karaoke"},
    {"tap", runTap, "tap [--kar|--mid] IN OUT --text FILE --taps FILE [--track N] [--speed PCT] [--lang LL_CC] [--encoding NAME]",
        "place the syllables of a text where the taps (seconds from the start, one per line) fall, and save OUT "
        "as karaoke"},
    {"check", runCheck, "check [--kar|--mid] [--encoding NAME] FILE",
        "list what will go wrong when the song is sung from a karaoke player (exit status 1 when anything)"},
    {"lrc", runLrc, "lrc [--kar|--mid] [--encoding NAME] [--enhanced] FILE",
        "print the song's lyrics as LRC, with a time for every syllable when --enhanced"},
#ifdef TW_WITH_RENDER
    {"render", runRender, "render FILE OUT.wav|OUT.mp3 [--from SLOT] [--to SLOT] [--soundfont SF2] [--key N] [--mute TRACK]... [--solo TRACK]...",
        "render the song's audio to a WAV or MP3 file"},
    {"cdg", runCdg, "cdg [--kar|--mid] IN OUT.cdg",
        "write the song as an MP3+G pair for karaoke hosts: OUT.cdg's graphics, and OUT.mp3 beside it"},
    {"video", runVideo, "video [--kar|--mid] IN OUT.mp4 [--size 1280x720|1920x1080] [--fps N]",
        "write the song as a karaoke video: its screens over its audio, in H.264 and AAC"},
#endif
};

void printUsage(std::FILE* to)
{
    std::fprintf(to, "usage:\n");
    for (const Subcommand& c : kSubcommands)
        std::fprintf(to, "  tunewright-kar %.*s\n      %.*s\n", static_cast<int>(c.usage.size()), c.usage.data(),
            static_cast<int>(c.summary.size()), c.summary.data());
    std::fprintf(to, "Without --kar or --mid a file is loaded as karaoke when its name ends in .kar.\n");
    std::fprintf(to, "Without --encoding the texts' encoding is the one the load detects. NAME is one of:\n ");
    for (const tw::OfferedEncoding& e : tw::kOfferedEncodings)
        std::fprintf(to, " %.*s", static_cast<int>(e.name.size()), e.name.data());
    std::fprintf(to, "\n");
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // A fixed threshold keeps every large block (a track's grid, a chunk's event list) in
    // pages of its own, given back when it is freed. Left to raise itself, it moves them onto
    // the heap, where room a track reserves and never fills can land on pages freed earlier
    // in the load and still resident: over a megabyte of a 10 MB song's peak.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    using tw::kar::kExitFailed;
    using tw::kar::kExitUsage;

    if (argc < 2) {
        printUsage(stderr);
        return kExitUsage;
    }
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(stdout);
        return tw::kar::kExitOk;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const Subcommand& c : kSubcommands) {
        if (c.name != command)
            continue;
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tunewright-kar %s: %s\n", argv[1], e.what());
            return kExitFailed;
        }
    }
    std::fprintf(stderr, "tunewright-kar: unknown command \"%s\"\n", argv[1]);
    printUsage(stderr);
    return kExitUsage;
}
