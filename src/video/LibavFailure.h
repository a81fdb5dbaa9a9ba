// FFmpeg's error codes turned into the sentences a RuntimeFailure carries.
#pragma once

#include <string>

namespace tw::video {

// FFmpeg's own wording of an error code ("No such file or directory").
std::string libavReason(int code);

// Returns `code` when it is not an error; otherwise throws RuntimeFailure with
// "<doing>: <reason>", e.g. "cannot create /x/y.mp4: Permission denied".
int checkLibav(int code, const std::string& doing);

} // namespace tw::video
