// Whole-file reading and all-or-nothing file replacement: the one place where the core
// reads a file whole and writes files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tw {

// The whole content of the file at path. A file that cannot be opened or read throws
// RuntimeFailure naming the path and the reason.
std::vector<std::uint8_t> readWholeFile(const std::string& path);

// Replaces the file at target with bytes, or leaves it exactly as it was: the bytes go to
// a new file in target's folder, which is flushed to disk and then renamed over target.
// A target reached through a symbolic link replaces the file the link points to. An
// existing target keeps its permission bits (and its owner where the process may set it);
// a new file gets the usual permissions under the umask. Any failure throws RuntimeFailure
// naming target and the reason, and leaves no temporary file behind.
void replaceFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes);

} // namespace tw
