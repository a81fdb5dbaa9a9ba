// Where the readers and the writer get a file's bytes: all of it in memory, or read from
// disk in windows so that a large file is never held whole. Every access is bounded by the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tw {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // At least min(minBytes, size() - pos) bytes starting at pos (pos < size()). The span
    // stays valid until the next call.
    virtual std::span<const std::uint8_t> window(std::uint64_t pos, std::size_t minBytes) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    std::span<const std::uint8_t> window(std::uint64_t pos, std::size_t) override
    {
        return m_bytes.subspan(static_cast<std::size_t>(pos));
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

// A file on disk read by position through a buffer, so that a large file is never held
// whole. The readers walk it with a window of a few hundred kilobytes; the writer's planner,
// which looks at chunk headers here and there, asks for a small one. Opening a file that
// cannot be read throws RuntimeFailure("cannot read PATH: reason").
class FileSource final : public ByteSource {
public:
    static constexpr std::size_t kReaderWindow = 256 * 1024;

    explicit FileSource(const std::string& path, std::size_t windowBytes = kReaderWindow);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return m_size; }
    std::span<const std::uint8_t> window(std::uint64_t pos, std::size_t minBytes) override;

    const std::string& path() const { return m_path; }
    // For a copy the kernel makes from this file (see FileReplacement::copy).
    int descriptor() const { return m_fd; }

private:
    std::string m_path;
    std::size_t m_windowBytes;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_bufferStart = 0;
    // The window's bytes, read straight over what was there: never cleared first.
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_bufferSize = 0;     // bytes of the file it holds
    std::size_t m_bufferCapacity = 0;
};

// Reads exactly size bytes of the file fd at pos; false with errno set on an error, with
// errno 0 when the file ends first.
bool readFully(int fd, std::uint8_t* out, std::size_t size, std::uint64_t pos);

} // namespace tw
