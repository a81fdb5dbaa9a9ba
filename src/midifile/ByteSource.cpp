// Reading a file on disk through a window, so that a large file is never held whole.
#include "ByteSource.h"

#include "model/Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tw {

namespace {

// Large enough that the readers' walk rarely refills, small enough to stay out of the
// memory figures.
constexpr std::size_t kWindowBytes = 256 * 1024;

} // namespace

FileSource::FileSource(const std::string& path) : m_path(path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec)
        throw RuntimeFailure("cannot open " + path + ": " + ec.message());
    if (fs::is_directory(status))
        throw RuntimeFailure("cannot open " + path + ": it is a folder");
    if (!fs::is_regular_file(status))
        throw RuntimeFailure("cannot open " + path + ": it is not a regular file");
    m_size = fs::file_size(path, ec);
    if (ec)
        throw RuntimeFailure("cannot open " + path + ": " + ec.message());
    errno = 0;
    m_file.open(path, std::ios::binary);
    if (!m_file)
        throw RuntimeFailure("cannot open " + path + ": " + (errno ? std::strerror(errno) : "unknown reason"));
}

std::span<const std::uint8_t> FileSource::window(std::uint64_t pos, std::size_t minBytes)
{
    if (pos >= m_size)
        throw RuntimeFailure("read past the end of " + m_path);
    std::uint64_t wanted = std::min<std::uint64_t>(minBytes, m_size - pos);
    std::uint64_t bufferEnd = m_bufferStart + m_buffer.size();
    if (pos < m_bufferStart || pos + wanted > bufferEnd) {
        std::uint64_t length = std::min<std::uint64_t>(std::max<std::uint64_t>(kWindowBytes, wanted), m_size - pos);
        m_buffer.resize(static_cast<std::size_t>(length));
        m_file.clear();
        m_file.seekg(static_cast<std::streamoff>(pos));
        m_file.read(reinterpret_cast<char*>(m_buffer.data()), static_cast<std::streamsize>(length));
        if (static_cast<std::uint64_t>(m_file.gcount()) != length) {
            m_buffer.clear();
            throw RuntimeFailure("cannot read " + m_path + " (it changed while being read?)");
        }
        m_bufferStart = pos;
    }
    return std::span<const std::uint8_t>(m_buffer).subspan(static_cast<std::size_t>(pos - m_bufferStart));
}

} // namespace tw
