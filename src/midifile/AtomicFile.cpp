// Whole-file reading and all-or-nothing replacement on POSIX file systems.
#include "AtomicFile.h"

#include "model/Failure.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tw {

namespace {

std::string reasonOf(int error) { return std::system_category().message(error); }

[[noreturn]] void failRead(const std::string& path, int error)
{
    throw RuntimeFailure("cannot read " + path + ": " + reasonOf(error));
}

[[noreturn]] void failSave(const std::string& target, const std::string& what, int error)
{
    throw RuntimeFailure("cannot save " + target + ": " + what + ": " + reasonOf(error));
}

// Closes the descriptor and removes the temporary file unless the save went through.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }

    // Creates a new file next to `finalPath` with a name no other file has; false with
    // errno set when the folder does not allow it.
    bool create(const std::filesystem::path& finalPath)
    {
        std::random_device seed;
        std::mt19937_64 random(seed() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate = finalPath;
            candidate.replace_filename("." + finalPath.filename().string() + "." + std::to_string(random() % 1000000000) +
                ".tmp");
            // 0666 under the umask: the permissions any new file of the user gets.
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_path = candidate.string();
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        errno = EEXIST;
        return false;
    }

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }

    // Closes the descriptor, reporting the error close() found (a deferred write error).
    int close()
    {
        int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

    // After the rename the file is the target: nothing left to remove.
    void release() { m_path.clear(); }

private:
    int m_fd = -1;
    std::string m_path;
};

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

std::vector<std::uint8_t> readWholeFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failRead(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info{};
    if (::fstat(fd, &info) != 0)
        failRead(path, errno);
    if (S_ISDIR(info.st_mode))
        failRead(path, EISDIR);

    std::vector<std::uint8_t> bytes;
    try {
        if (S_ISREG(info.st_mode) && info.st_size > 0)
            bytes.reserve(static_cast<std::size_t>(info.st_size));
        // The size is only a hint: read to the end, as the file may have changed meanwhile.
        constexpr std::size_t kChunk = 1 << 16;
        for (;;) {
            std::size_t used = bytes.size();
            bytes.resize(used + kChunk);
            ssize_t got = ::read(fd, bytes.data() + used, kChunk);
            if (got < 0) {
                if (errno == EINTR) {
                    bytes.resize(used);
                    continue;
                }
                failRead(path, errno);
            }
            bytes.resize(used + static_cast<std::size_t>(got));
            if (got == 0)
                break;
        }
    } catch (const std::bad_alloc&) {
        failRead(path, ENOMEM);
    }
    return bytes;
}

void replaceFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes)
{
    std::filesystem::path finalPath = resolveTarget(target);
    if (finalPath.filename().empty() || finalPath.filename() == "." || finalPath.filename() == "..")
        failSave(target, "it names a folder, not a file", EISDIR);

    struct stat old{};
    bool replacing = ::stat(finalPath.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        failSave(target, "it is a folder", EISDIR);

    TemporaryFile temp;
    if (!temp.create(finalPath))
        failSave(target, "cannot create a file in its folder", errno);

    if (replacing) {
        // Best effort: a user who may not change the owner still gets the old permission bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(temp.fd(), old.st_uid, old.st_gid) != 0) {
                // the new file stays the saving user's
            }
        }
        if (::fchmod(temp.fd(), old.st_mode & 07777) != 0)
            failSave(target, "cannot give the new file the old one's permissions", errno);
    }

    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(temp.fd(), next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failSave(target, "writing failed", errno);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(temp.fd()) != 0)
        failSave(target, "flushing to disk failed", errno);
    if (temp.close() != 0)
        failSave(target, "writing failed", errno);

    if (::rename(temp.path().c_str(), finalPath.c_str()) != 0)
        failSave(target, "cannot replace it", errno);
    temp.release();

    // Make the rename itself durable; the file is complete either way, so errors here are
    // not failures of the save.
    std::filesystem::path folder = finalPath.parent_path();
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace tw
