#include "platform/core/atomic_file.h"

#include "platform/core/errors.h"
#include "platform/core/posix_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadWholeFile(const std::string& path, std::string& bytes, DWORD& error)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorFromErrnoForPath(errno, path.c_str());
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // bytes keeps what was read before the failure, so callers must go by the result.
        if (n < 0) {
            error = ErrorFromErrno(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    error = ERROR_SUCCESS;
    return true;
}

namespace {

// The name mkostemp gives a temporary file of `name`: ".<name>." and six letters or digits.
bool IsTemporaryOf(const std::string& entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes the temporary files of `name` that a writer killed between writing and renaming left
// in the folder. A writer holds a lock on its temporary file for as long as it works on it, so a
// file that can be locked has no live writer; one that cannot is left alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // Still the same file under that name once locked (not one a writer made since).
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            held.st_uid == ::geteuid() && ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary file of `name` in `folder`, locked (see RemoveStaleTemporaries); -1 with errno.
int CreateLockedTemporary(const std::string& folder, const std::string& name, std::string& temp)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = folder + "/." + name + ".XXXXXX";
        const int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat held {};
        struct stat named {};
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Another writer's clean-up may have taken it between its making and its locking.
        if (::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            return fd;
        ::close(fd);
    }
    errno = EBUSY;
    return -1;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes, DWORD& error, unsigned newMode)
{
    const std::string folder = PosixParentOf(path);
    const std::string name = PosixBaseOf(path);
    // The rename would replace a file the caller may not write; refuse as writing in place would.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    RemoveStaleTemporaries(folder, name);
    std::string temp;
    const int fd = CreateLockedTemporary(folder, name, temp);
    if (fd < 0) {
        error = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
        return false;
    }
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = static_cast<mode_t>(newMode) & ~mask;
    }
    int err = WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
    if (!err && (fchmod(fd, mode) != 0 || fsync(fd) != 0))
        err = errno;
    // Renamed while still locked: once unlocked, another writer's clean-up may take it. The
    // bytes are on disk already (fsync), so closing has nothing left to report.
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    ::close(fd);
    if (err) {
        ::unlink(temp.c_str());
        error = ErrorFromErrno(err);
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    error = ERROR_SUCCESS;
    return true;
}

FileLock::FileLock(const std::string& path, bool create)
{
    m_fd = ::open(path.c_str(), create ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC), 0666);
    if (m_fd < 0) {
        m_error = ErrorFromErrnoForPath(errno, path.c_str());
        return;
    }
    // Waits until the lock is free; a signal merely restarts the wait.
    while (flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            m_error = ErrorFromErrno(errno);
            ::close(m_fd);
            // Makes locked() false and keeps the destructor from closing the descriptor twice.
            m_fd = -1;
            return;
        }
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}
