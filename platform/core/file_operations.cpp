// Copying, moving and deleting files, with the Windows rules for files in use.
#include "platform/core/files.h"

#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/posix_files.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether an open of this file through the layer holds it without sharing.
bool heldWithoutSharing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A file that cannot be opened counts as not held; DeleteFileW then goes on and lets unlink
    // decide.
    if (fd < 0)
        return false;
    // A shared lock is refused with EWOULDBLOCK only while another open holds the exclusive one,
    // the mark of share mode 0. If the lock is granted, closing the descriptor gives it up again.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists)
{
    std::string source;
    std::string target;
    if (!ResolveFilePath(existingFileName, source) || !ResolveFilePath(newFileName, target))
        return FALSE;

    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetLastErrorFromErrno(source.c_str());
        return FALSE;
    }
    struct stat sourceStat {};
    // The order matters: the zeroed stat keeps S_ISDIR false when fstat fails, so that case is
    // reported from errno. The shared lock stays until the source is closed, which keeps opens
    // without sharing out during the copy.
    if (fstat(in, &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode) || flock(in, LOCK_SH | LOCK_NB) != 0) {
        const int err = errno;
        ::close(in);
        SetLastError(S_ISDIR(sourceStat.st_mode) ? ERROR_ACCESS_DENIED : ErrorFromErrno(err));
        return FALSE;
    }
    // Each later failure leaves through here. The code is worked out before the call and set after
    // the close, so closing the source cannot change what is reported.
    auto fail = [&](DWORD code) {
        ::close(in);
        SetLastError(code);
        return FALSE;
    };

    struct stat targetStat {};
    if (::stat(target.c_str(), &targetStat) == 0) {
        if (failIfExists)
            return fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(targetStat.st_mode))
            return fail(ERROR_ACCESS_DENIED);
        // Device and inode together identify a file, so this also catches a target that is a hard
        // link or a symbolic link to the source.
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)
            return fail(ERROR_SHARING_VIOLATION);
        // Windows writes into the existing file, so a running executable (ETXTBSY), a read-only
        // file or one held open without sharing refuses the copy. Ask the same questions here.
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (probe < 0)
            return fail(ErrorFromErrno(errno));
        const bool locked = flock(probe, LOCK_EX | LOCK_NB) != 0;
        ::close(probe);
        if (locked)
            return fail(ERROR_SHARING_VIOLATION);
    }

    // The temporary file sits in the target's folder because rename cannot cross file systems. For
    // "b.txt" the template is ".b.txt.XXXXXX", whose last six characters mkostemp replaces.
    std::string temp = PosixParentOf(target) + "/." + PosixBaseOf(target) + ".XXXXXX";
    const int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0)
        return fail(ErrorFromErrnoForPath(errno, temp.c_str()));
    char buffer[65536];
    int err = 0;
    for (;;) {
        const ssize_t n = ReadAll(in, buffer, sizeof buffer);
        // The sign is tested first; otherwise a result of -1 would be cast to a huge length.
        if (n < 0 || !WriteAll(out, buffer, static_cast<size_t>(n))) {
            err = errno;
            break;
        }
        // A block shorter than the buffer is taken as the end: 100000 bytes arrive as 65536 and
        // 34464. A file of exactly 131072 bytes needs a third round that reads nothing.
        if (n < static_cast<ssize_t>(sizeof buffer))
            break;
    }
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    // mkostemp creates the file for its owner only, so the mode is set explicitly. The times come
    // after the last write, which would change them, and fsync puts the contents on disk before
    // the rename makes them visible.
    if (!err && (fchmod(out, sourceStat.st_mode & 07777) != 0 || futimens(out, times) != 0 || fsync(out) != 0))
        err = errno;
    // The descriptor is closed even after an error, but the first error is the one kept.
    if (::close(out) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.c_str());
        return fail(ErrorFromErrno(err));
    }
    ::close(in);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return FALSE;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Only regular files are probed. Opening a link would test the file it points to, although
    // unlink removes just the link.
    if (S_ISREG(st.st_mode) && heldWithoutSharing(path)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags)
{
    std::string source;
    std::string target;
    if (!ResolveFilePath(existingFileName, source) || !ResolveFilePath(newFileName, target))
        return FALSE;
    struct stat sourceStat {};
    if (lstat(source.c_str(), &sourceStat) != 0) {
        SetLastErrorFromErrno(source.c_str());
        return FALSE;
    }
    // A target that is the source itself is no conflict, so moving a file onto its own name needs
    // no replace flag.
    struct stat targetStat {};
    if (lstat(target.c_str(), &targetStat) == 0
        && !(targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // The replace flag does not extend to folders. Without this test, rename would let one
        // folder take the place of another that is empty.
        if (S_ISDIR(targetStat.st_mode) || S_ISDIR(sourceStat.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (::rename(source.c_str(), target.c_str()) == 0) {
        if (flags & MOVEFILE_WRITE_THROUGH) {
            // The new name is an entry in the target's folder, so that folder must be flushed for
            // the move to last. A failure here is ignored because the move has already happened.
            const int dir = ::open(PosixParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                fsync(dir);
                ::close(dir);
            }
        }
        return TRUE;
    }
    // rename fails with EXDEV between file systems; only a regular file is then copied and
    // deleted. If the deletion fails, the result is FALSE although the copy is complete, and both
    // files remain.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(sourceStat.st_mode)) {
        if (!CopyFileW(existingFileName, newFileName, !(flags & MOVEFILE_REPLACE_EXISTING)))
            return FALSE;
        return DeleteFileW(existingFileName);
    }
    SetLastErrorFromErrno(target.c_str());
    return FALSE;
}
