// `tunewright-kar cdg`: the song as an MP3+G pair for karaoke hosts.
#pragma once

#include <string>
#include <vector>

// args are the words after "cdg": [--kar|--mid] IN OUT.cdg. Writes OUT.cdg and OUT.mp3 beside
// it, each under a temporary name until both are complete. Returns the tool's exit status.
int runCdg(const std::vector<std::string>& args);

// The first word by which the tool asks its rendering helper for `cdg` rather than `render`.
inline constexpr const char* kCdgWord = "--cdg";
