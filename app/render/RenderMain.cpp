// tunewright-render: the audio export behind `tunewright-kar render`. It is a program of
// its own so that the synthesizer's libraries load only when a song is rendered, and the
// tool's other commands start in a few milliseconds.
#include "Cdg.h"
#include "Render.h"
#include "Tool.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The tool passes `cdg` on with this first word; anything else is `render`'s.
    const bool cdg = !args.empty() && args.front() == kCdgWord;
    if (cdg)
        args.erase(args.begin());
    try {
        return cdg ? runCdg(args) : runRender(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunewright-kar %s: %s\n", cdg ? "cdg" : "render", e.what());
        return tw::kar::kExitFailed;
    }
}
