// `tunewright-kar render`: runs tunewright-render, installed beside this program, with the
// same words. Keeping the synthesizer out of this program keeps its start-up fast.
#include "RenderLauncher.h"
#include "Tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

int runRender(const std::vector<std::string>& args)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "tunewright-kar render: cannot find this program's folder: %s\n",
            error.message().c_str());
        return tw::kar::kExitFailed;
    }
    std::string renderer = (self.parent_path() / "tunewright-render").string();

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
