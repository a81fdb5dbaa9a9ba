// `tunewright-kar video`: the song as a karaoke video.
#pragma once

#include <string>
#include <vector>

// args are the words after "video": [--kar|--mid] IN OUT.mp4 [--size 1280x720|1920x1080]
// [--fps N]. Writes OUT.mp4 under a temporary name until it is complete. Returns the tool's
// exit status.
int runVideo(const std::vector<std::string>& args);

// The first word by which the tool asks its rendering helper for `video`.
inline constexpr const char* kVideoWord = "--video";
