// The writer's file access, in one place: the loaded file read by position, and the target
// replaced all at once (a new file in its folder, flushed, renamed over it) or not at all.
#pragma once

#include "ByteSource.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tw {

// A file read by position with small reads, so that planning a copy reads only the bytes
// it looks at. Opening a file that cannot be read throws RuntimeFailure("cannot read PATH:
// reason").
class PositionalFile final : public ByteSource {
public:
    explicit PositionalFile(const std::string& path);
    ~PositionalFile() override;
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;

    std::uint64_t size() const override { return m_size; }
    std::span<const std::uint8_t> window(std::uint64_t pos, std::size_t minBytes) override;

    const std::string& path() const { return m_path; }
    int descriptor() const { return m_fd; }

private:
    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_bufferStart = 0;
    std::vector<std::uint8_t> m_buffer;
};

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
    void copy(PositionalFile& from, std::uint64_t pos, std::uint64_t length);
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
