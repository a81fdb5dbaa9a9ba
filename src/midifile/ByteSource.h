// Where the readers get a file's bytes: all of it in memory, or read from disk in windows
// so that a large file is never held whole. Every access is bounded by the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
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

// Reads a file on disk through a buffer of a few hundred kilobytes. Opening a file that
// cannot be read throws RuntimeFailure naming the path and the reason.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    std::uint64_t size() const override { return m_size; }
    std::span<const std::uint8_t> window(std::uint64_t pos, std::size_t minBytes) override;

private:
    std::string m_path;
    std::ifstream m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_bufferStart = 0;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace tw
