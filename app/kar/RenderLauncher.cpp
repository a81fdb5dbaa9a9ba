// `tunewright-kar render`: runs the tunewright-render helper with the same words. Keeping the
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

} // namespace

int runRender(const std::vector<std::string>& args)
{
    std::string renderer = rendererPath();
    std::vector<char*> argv;
    argv.push_back(renderer.data());
    std::vector<std::string> words = args; // execv wants writable strings
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(renderer.c_str(), argv.data());
    std::fprintf(stderr, "tunewright-kar render: cannot run %s: %s\n", renderer.c_str(), std::strerror(errno));
    return tw::kar::kExitFailed;
}
