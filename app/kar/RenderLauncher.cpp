// `tunewright-kar render`, `cdg` and `video`: run the tunewright-render helper with the same words. Keeping the
// synthesizer out of this program keeps its start-up fast.
#include "RenderLauncher.h"
#include "Tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// In the build folder the helper is built beside this program, and there it must win over
// an installed copy of another version. Installed, nothing sits beside it in the bin folder,
// and the helper is at the libexec path fixed when the program was built.
std::string rendererPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "tunewright-render";
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    return TW_INSTALLED_RENDER;
}

int launch(const char* command, std::vector<std::string> words)
{
    std::string renderer = rendererPath();
    std::vector<char*> argv;
    argv.push_back(renderer.data());
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(renderer.c_str(), argv.data());
    std::fprintf(stderr, "tunewright-kar %s: cannot run %s: %s\n", command, renderer.c_str(), std::strerror(errno));
    return tw::kar::kExitFailed;
}

} // namespace

int runRender(const std::vector<std::string>& args)
{
    return launch("render", args);
}

int runCdg(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"--cdg"}; // the renderer's word for this command
    words.insert(words.end(), args.begin(), args.end());
    return launch("cdg", std::move(words));
}

int runVideo(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"--video"}; // the renderer's word for this command
    words.insert(words.end(), args.begin(), args.end());
    return launch("video", std::move(words));
}
