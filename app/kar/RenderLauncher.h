// `tunewright-kar render`, `cdg` and `video`, carried out by the tunewright-render program.
#pragma once

#include <string>
#include <vector>

// args are the words after "render"; returns an exit status only when the renderer cannot start.
int runRender(const std::vector<std::string>& args);
// The same for the words after "cdg".
int runCdg(const std::vector<std::string>& args);
// The same for the words after "video".
int runVideo(const std::vector<std::string>& args);
