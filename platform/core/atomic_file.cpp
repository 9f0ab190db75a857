/*
 * Reads and replaces whole files with POSIX calls, and reports failures as Windows error codes
 * translated from errno. A replacement passes through a temporary sibling in a fixed order: write,
 * set the mode, flush, close, rename, then flush the folder. Neither function takes a FileLock, so
 * a caller that reads, changes and replaces a file must hold one around the whole sequence.
 */
#include "platform/core/atomic_file.h"

#include "platform/core/errors.h"
#include "platform/core/posix_files.h"

#include <cerrno>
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

bool ReplaceFileContents(const std::string& path, const std::string& bytes, DWORD& error, unsigned newMode)
{
    const std::string folder = PosixParentOf(path);
    const std::string name = PosixBaseOf(path);
    // The rename would replace a file the caller may not write; refuse as writing in place would.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    // A sibling, because rename cannot cross file systems. mkostemp replaces the X characters with
    // a unique suffix.
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        // The temporary file is new, so ENOENT here means the folder is missing, not the file.
        error = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
        return false;
    }
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. A newMode of 0666
        // with mask 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = static_cast<mode_t>(newMode) & ~mask;
    }
    int err = WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
    // mkostemp creates the file with mode 0600, hence the fchmod. The flush must precede the
    // rename, or a crash could leave the final name on incomplete data.
    if (!err && (fchmod(fd, mode) != 0 || fsync(fd) != 0))
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.c_str());
        error = ErrorFromErrno(err);
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported, as the new contents are already in place.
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
