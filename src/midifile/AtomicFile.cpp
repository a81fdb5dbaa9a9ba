// Positional reading and all-or-nothing replacement on POSIX file systems.
#include "AtomicFile.h"

#include "model/Failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tw {

namespace {

// The copy's buffer where the kernel cannot copy by itself.
constexpr std::size_t kCopyBuffer = 64 * 1024;

std::string reasonOf(int error) { return std::system_category().message(error); }

// A target that is a symbolic link is replaced where the link points, so the link stays.
std::filesystem::path resolveTarget(const std::string& target)
{
    std::filesystem::path path(target);
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

} // namespace

FileReplacement::FileReplacement(const std::string& target) : m_target(target)
{
    std::filesystem::path finalPath = resolveTarget(target);
    std::string name = finalPath.filename().string();
    if (name.empty() || name == "." || name == "..")
        fail("it names a folder, not a file", EISDIR);
    m_finalPath = finalPath.string();

    struct stat old{};
    bool replacing = ::stat(m_finalPath.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        fail("it is a folder", EISDIR);

    std::random_device seed;
    std::mt19937_64 random(seed() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        std::filesystem::path candidate = finalPath;
        candidate.replace_filename("." + name + "." + std::to_string(random() % 1000000000) + ".tmp");
        // 0666 under the umask: the permissions any new file of the user gets.
        m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_tempPath = candidate.string();
        else if (errno != EEXIST)
            fail("cannot create a file in its folder", errno);
    }
    if (m_fd < 0)
        fail("cannot create a file in its folder", EEXIST);

    if (replacing) {
        // Best effort: a user who may not change the owner still gets the old permission bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
                // the new file stays the saving user's
            }
        }
        if (::fchmod(m_fd, old.st_mode & 07777) != 0)
            fail("cannot give the new file the old one's permissions", errno);
    }
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

void FileReplacement::fail(const std::string& what, int error) const
{
    throw RuntimeFailure("cannot save " + m_target + ": " + what + ": " + reasonOf(error));
}

void FileReplacement::writeAll(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("writing failed", errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void FileReplacement::write(std::span<const std::uint8_t> bytes) { writeAll(bytes.data(), bytes.size()); }

void FileReplacement::copy(FileSource& from, std::uint64_t pos, std::uint64_t length)
{
    auto sourceFailed = [&](int error) {
        throw RuntimeFailure("cannot save " + m_target + ": cannot read " + from.path() + ": " +
            (error ? reasonOf(error) : std::string("it became shorter while being saved")));
    };
    // In the kernel first: no copy through this process's memory.
    while (length > 0) {
        off_t offset = static_cast<off_t>(pos);
        ssize_t done = ::copy_file_range(from.descriptor(), &offset, m_fd, nullptr,
            static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 30)), 0);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM ||
                errno == EBADF)
                break; // not between these files: copy through a buffer
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
                fail("writing failed", errno);
            sourceFailed(errno);
        }
        if (done == 0)
            sourceFailed(0);
        pos += static_cast<std::uint64_t>(done);
        length -= static_cast<std::uint64_t>(done);
    }
    if (length == 0)
        return;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyBuffer)));
    while (length > 0) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        if (!readFully(from.descriptor(), buffer.data(), n, pos))
            sourceFailed(errno);
        writeAll(buffer.data(), n);
        pos += n;
        length -= n;
    }
}

void FileReplacement::commit()
{
    if (::fsync(m_fd) != 0)
        fail("flushing to disk failed", errno);
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail("writing failed", errno);
    if (::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0)
        fail("cannot replace it", errno);
    // The folder is not flushed: after a power cut right after the rename the folder may
    // still show the old file, whole, which is all the save promises; flushing it would
    // cost as much again as writing the file.
    m_tempPath.clear();
}

} // namespace tw
