// The writer's output: the target replaced all at once (a new file in its folder, flushed,
// renamed over it) or not at all.
#pragma once

#include "ByteSource.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tw {

// A new file being written next to `target`, which takes target's place on commit(). Until
// then target is untouched; a replacement that is never committed (a failure, an exception)
// removes its file. Every failure throws RuntimeFailure("cannot save TARGET: reason").
//
// A target reached through a symbolic link replaces the file the link points to. An
// existing target keeps its permission bits (and its owner where the process may set it);
// a new file gets the usual permissions under the umask.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    // Appends `length` bytes of `from` starting at `pos`, copied by the kernel where it can.
    // A source that has become shorter meanwhile is a failure.
    void copy(FileSource& from, std::uint64_t pos, std::uint64_t length);
    // Flushes the new file to disk and renames it over the target.
    void commit();

private:
    [[noreturn]] void fail(const std::string& what, int error) const;
    void writeAll(const std::uint8_t* data, std::size_t size);

    std::string m_target;
    std::string m_finalPath; // the target, with a final symbolic link followed
    std::string m_tempPath;  // empty once committed
    int m_fd = -1;
};

} // namespace tw
