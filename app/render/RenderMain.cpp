// tunewright-render: the exports behind `tunewright-kar render`, `cdg` and `video`. It is a program of
// its own so that the synthesizer's libraries load only when a song is rendered, and the
// tool's other commands start in a few milliseconds.
#include "Cdg.h"
#include "Render.h"
#include "Video.h"
#include "Tool.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The tool passes `cdg` and `video` on with a first word of their own; anything else is
    // `render`'s.
    const char* command = "render";
    int (*run)(const std::vector<std::string>&) = runRender;
    if (!args.empty() && args.front() == kCdgWord) {
        command = "cdg";
        run = runCdg;
    } else if (!args.empty() && args.front() == kVideoWord) {
        command = "video";
        run = runVideo;
    }
    if (run != runRender)
        args.erase(args.begin());
    try {
        return run(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunewright-kar %s: %s\n", command, e.what());
        return tw::kar::kExitFailed;
    }
}
