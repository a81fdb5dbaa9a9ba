// tunewright-render: the audio export behind `tunewright-kar render`. It is a program of
// its own so that the synthesizer's libraries load only when a song is rendered, and the
// tool's other commands start in a few milliseconds.
#include "Render.h"
#include "Tool.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    try {
        return runRender(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunewright-kar render: %s\n", e.what());
        return tw::kar::kExitFailed;
    }
}
