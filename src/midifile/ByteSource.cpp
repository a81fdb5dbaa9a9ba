// Reading a file on disk by position, through a window.
#include "ByteSource.h"

#include "model/Failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tw {

// Serves a regular file's bytes as spans of one reusable buffer, which window() refills by pread
// when a request falls outside it. The size is taken once at opening, so a file that shrinks later
// shows up as a failed read. A returned span points into that shared buffer, so the next refill
// makes it invalid.
static_assert(sizeof(off_t) == 8, "files beyond 2 GB need a 64-bit off_t");

namespace {

std::string reasonOf(int error) { return std::system_category().message(error); }

} // namespace

// On false, errno holds the reason, or 0 when the file ended before `size` bytes; callers must
// read it before any other call changes it.
bool readFully(int fd, std::uint8_t* out, std::size_t size, std::uint64_t pos)
{
    while (size > 0) {
        ssize_t got = ::pread(fd, out, size, static_cast<off_t>(pos));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0) {
            // pread sets no errno at the end of the file, so an older value would pass for the
            // reason.
            errno = 0;
            return false;
        }
        out += got;
        size -= static_cast<std::size_t>(got);
        pos += static_cast<std::uint64_t>(got);
    }
    return true;
}

FileSource::FileSource(const std::string& path, std::size_t windowBytes)
    : m_path(path), m_windowBytes(std::max<std::size_t>(windowBytes, 1))
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw RuntimeFailure("cannot read " + path + ": " + reasonOf(errno));
    struct stat info{};
    // Opening a folder read-only succeeds, so the type is checked here.
    const int error = ::fstat(m_fd, &info) != 0 ? errno
        : S_ISREG(info.st_mode)                 ? 0
        : S_ISDIR(info.st_mode)                 ? EISDIR
                                                : EINVAL;
    // The destructor does not run when the constructor throws, so the descriptor is closed here.
    if (error != 0) {
        ::close(m_fd);
        throw RuntimeFailure("cannot read " + path + ": " + reasonOf(error));
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() { ::close(m_fd); }

std::span<const std::uint8_t> FileSource::window(std::uint64_t pos, std::size_t minBytes)
{
    if (pos >= m_size)
        throw RuntimeFailure("cannot read " + m_path + ": read past its end");
    // Near the end fewer than minBytes come back: at 90 of 100 bytes, a request for 20 gives 10.
    const std::uint64_t wanted = std::min<std::uint64_t>(minBytes, m_size - pos);
    if (pos < m_bufferStart || pos + wanted > m_bufferStart + m_bufferSize) {
        const auto length = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max<std::uint64_t>(wanted, m_windowBytes), m_size - pos));
        if (length > m_bufferCapacity) {
            // With room to spare: the readers ask for a whole chunk at a time, and the next
            // chunk, often a little longer, then fits. Pages never read into cost nothing.
            const std::size_t capacity = static_cast<std::size_t>(
                std::min<std::uint64_t>(length + length / 2, m_size - pos));
            m_buffer.reset(); // before the new one, so that both are never held at once
            // If the allocation below throws, the object must not claim bytes it no longer holds.
            m_bufferSize = 0;
            m_bufferCapacity = 0;
            m_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
            m_bufferCapacity = capacity;
        }
        if (!readFully(m_fd, m_buffer.get(), length, pos)) {
            const int error = errno;
            // A failed read may have overwritten part of the old window, so none of it may be
            // served again.
            m_bufferSize = 0;
            throw RuntimeFailure("cannot read " + m_path + ": " +
                (error ? reasonOf(error) : std::string("it became shorter while being read")));
        }
        m_bufferStart = pos;
        m_bufferSize = length;
    }
    return std::span<const std::uint8_t>(m_buffer.get(), m_bufferSize).subspan(static_cast<std::size_t>(pos - m_bufferStart));
}

} // namespace tw
