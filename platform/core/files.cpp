#include "platform/core/files.h"

#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/systime.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <glib.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileObject : public KernelObject {
public:
    FileObject(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~FileObject() override { ::close(m_fd); }
    DWORD Wait(DWORD) override { return WAIT_OBJECT_0; }
    int fd() const { return m_fd; }

private:
    int m_fd;
    std::string m_path;
};

std::shared_ptr<FileObject> fileFromHandle(HANDLE handle)
{
    auto file = LookupHandleAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

bool writeAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads until size bytes or the end of the file; -1 on error.
ssize_t readAll(int fd, void* data, size_t size)
{
    auto* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int openFlagsFor(DWORD access)
{
    const bool read = access & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE);
    const bool write = access & (GENERIC_WRITE | GENERIC_ALL);
    if (write)
        return read ? O_RDWR : O_WRONLY;
    return O_RDONLY;
}

// An exclusive lock when nothing is shared, a shared one otherwise; EWOULDBLOCK means another
// open (in any process) conflicts with this one.
bool lockForShareMode(int fd, DWORD shareMode)
{
    const int op = ((shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE)) == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (flock(fd, op) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::string parentOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Whether an open of this file through the layer holds it without sharing.
bool heldWithoutSharing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return INVALID_HANDLE_VALUE;
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING
        || (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & (GENERIC_WRITE | GENERIC_ALL)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const int flags = openFlagsFor(desiredAccess) | O_CLOEXEC;
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    int fd = -1;
    bool existed = true;
    bool created = false;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        switch (creationDisposition) {
        case CREATE_NEW:
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
            created = fd >= 0;
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
            if (fd >= 0) {
                existed = false;
                created = true;
            } else if (errno == EEXIST) {
                fd = ::open(path.c_str(), flags);
                if (fd < 0 && errno == ENOENT)
                    continue; // removed in between: try to create it again
            }
            break;
        default:
            fd = ::open(path.c_str(), flags);
            break;
        }
        if (fd < 0)
            break;
    }
    if (fd < 0) {
        SetLastErrorFromErrno(path.c_str());
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (!lockForShareMode(fd, shareMode)) {
        const int err = errno;
        ::close(fd);
        if (created)
            ::unlink(path.c_str());
        SetLastError(ErrorFromErrno(err));
        return INVALID_HANDLE_VALUE;
    }
    // Truncate only once the sharing check has passed, so a refused open never damages the file.
    if ((creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING) && existed
        && ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        SetLastError(ErrorFromErrno(err));
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = RegisterHandle(std::make_shared<FileObject>(fd, path));
    const bool reportsExisting = (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS) && existed;
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    if (overlapped || (!buffer && bytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    const ssize_t n = readAll(file->fd(), buffer, bytesToRead);
    if (n < 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    if (bytesRead)
        *bytesRead = static_cast<DWORD>(n);
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    if (overlapped || (!buffer && bytesToWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    if (!writeAll(file->fd(), buffer, bytesToWrite)) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    if (bytesWritten)
        *bytesWritten = bytesToWrite;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPointer, DWORD moveMethod)
{
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    int whence = SEEK_SET;
    switch (moveMethod) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Windows refuses a position before the start instead of leaving the pointer undefined.
    const off_t current = lseek(file->fd(), 0, SEEK_CUR);
    const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : lseek(file->fd(), 0, SEEK_END);
    if (whence == SEEK_END)
        lseek(file->fd(), current, SEEK_SET);
    if (base + distance.QuadPart < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    const off_t pos = lseek(file->fd(), static_cast<off_t>(distance.QuadPart), whence);
    if (pos < 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    if (newPointer)
        newPointer->QuadPart = pos;
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distanceToMove, LPLONG distanceToMoveHigh, DWORD moveMethod)
{
    LARGE_INTEGER distance;
    if (distanceToMoveHigh)
        distance.QuadPart = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceToMoveHigh)) << 32)
                                                  | static_cast<DWORD>(distanceToMove));
    else
        distance.QuadPart = distanceToMove;
    LARGE_INTEGER result;
    if (!SetFilePointerEx(handle, distance, &result, moveMethod))
        return INVALID_SET_FILE_POINTER;
    if (distanceToMoveHigh)
        *distanceToMoveHigh = result.u.HighPart;
    // The low part may legitimately equal INVALID_SET_FILE_POINTER; callers tell by the last error.
    SetLastError(ERROR_SUCCESS);
    return result.u.LowPart;
}

BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER fileSize)
{
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    struct stat st {};
    if (fstat(file->fd(), &st) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    fileSize->QuadPart = st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD fileSizeHigh)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size))
        return INVALID_FILE_SIZE;
    if (fileSizeHigh) {
        *fileSizeHigh = static_cast<DWORD>(size.u.HighPart);
    } else if (size.u.HighPart != 0) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return INVALID_FILE_SIZE;
    }
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL SetEndOfFile(HANDLE handle)
{
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    const off_t pos = lseek(file->fd(), 0, SEEK_CUR);
    if (pos < 0 || ftruncate(file->fd(), pos) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    if (fsync(file->fd()) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime)
{
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    struct stat st {};
    if (fstat(file->fd(), &st) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    // POSIX keeps no creation time in stat; the last status change is the closest.
    if (creationTime)
        *creationTime = FileTimeFromUnix(st.st_ctim);
    if (lastAccessTime)
        *lastAccessTime = FileTimeFromUnix(st.st_atim);
    if (lastWriteTime)
        *lastWriteTime = FileTimeFromUnix(st.st_mtim);
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccessTime, const FILETIME* lastWriteTime)
{
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    // The creation time cannot be set on POSIX file systems; access and write times can.
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lastAccessTime)
        times[0] = UnixFromFileTime(*lastAccessTime);
    if (lastWriteTime)
        times[1] = UnixFromFileTime(*lastWriteTime);
    if (futimens(file->fd(), times) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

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
    if (fstat(in, &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode) || flock(in, LOCK_SH | LOCK_NB) != 0) {
        const int err = errno;
        ::close(in);
        SetLastError(S_ISDIR(sourceStat.st_mode) ? ERROR_ACCESS_DENIED : ErrorFromErrno(err));
        return FALSE;
    }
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

    std::string temp = parentOf(target) + "/." + baseOf(target) + ".XXXXXX";
    const int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0)
        return fail(ErrorFromErrnoForPath(errno, temp.c_str()));
    char buffer[65536];
    int err = 0;
    for (;;) {
        const ssize_t n = readAll(in, buffer, sizeof buffer);
        if (n < 0 || !writeAll(out, buffer, static_cast<size_t>(n))) {
            err = errno;
            break;
        }
        if (n < static_cast<ssize_t>(sizeof buffer))
            break;
    }
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    if (!err && (fchmod(out, sourceStat.st_mode & 07777) != 0 || futimens(out, times) != 0 || fsync(out) != 0))
        err = errno;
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
    struct stat targetStat {};
    if (lstat(target.c_str(), &targetStat) == 0
        && !(targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(targetStat.st_mode) || S_ISDIR(sourceStat.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (::rename(source.c_str(), target.c_str()) == 0) {
        if (flags & MOVEFILE_WRITE_THROUGH) {
            const int dir = ::open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                fsync(dir);
                ::close(dir);
            }
        }
        return TRUE;
    }
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(sourceStat.st_mode)) {
        if (!CopyFileW(existingFileName, newFileName, !(flags & MOVEFILE_REPLACE_EXISTING)))
            return FALSE;
        return DeleteFileW(existingFileName);
    }
    SetLastErrorFromErrno(target.c_str());
    return FALSE;
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName)
{
    return MoveFileExW(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES)
{
    std::string path;
    if (!ResolveFilePath(pathName, path))
        return FALSE;
    if (::mkdir(path.c_str(), 0777) != 0) {
        const int err = errno;
        SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
    std::string path;
    if (!ResolveFilePath(pathName, path))
        return FALSE;
    if (::rmdir(path.c_str()) != 0) {
        const int err = errno;
        SetLastError(err == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrnoForPath(err, path.c_str()));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string base = baseOf(path);
    if (base.size() > 1 && base[0] == '.' && base != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes)
{
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return FALSE;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return FALSE;
    }
    if (S_ISDIR(st.st_mode))
        return TRUE; // Windows keeps no read-only state for folders either
    mode_t mode = st.st_mode & 07777;
    if (fileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(path.c_str(), mode) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL PathFileExistsW(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName)
{
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring folder = pathName;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const std::wstring prefix = std::wstring(prefixString ? prefixString : L"").substr(0, 3);
    // Folder, prefix, four hex digits and ".TMP" must fit MAX_PATH with the terminator.
    if (folder.size() + prefix.size() + 8 >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    const auto nameFor = [&](UINT number) {
        wchar_t hex[8];
        std::swprintf(hex, 8, L"%X", number & 0xFFFF);
        return folder + prefix + hex + L".TMP";
    };
    if (unique != 0) {
        const std::wstring name = nameFor(unique);
        std::wmemcpy(tempFileName, name.c_str(), name.size() + 1);
        return unique & 0xFFFF;
    }
    // Numbers are tried from a random start until one names no file yet; that file is created
    // empty, so the name stays reserved for the caller.
    const UINT start = static_cast<UINT>(g_random_int_range(1, 0x10000));
    for (UINT i = 0; i < 0xFFFF; ++i) {
        const UINT number = (start - 1 + i) % 0xFFFF + 1;
        const std::wstring name = nameFor(number);
        std::string path;
        if (!ResolveFilePath(name.c_str(), path))
            return 0;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            std::wmemcpy(tempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            SetLastErrorFromErrno(path.c_str());
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer)
{
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) {
        SetLastErrorFromErrno();
        return 0;
    }
    const std::wstring wide = FromPosixPath(cwd);
    if (!buffer || bufferLength <= wide.size())
        return static_cast<DWORD>(wide.size() + 1);
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = (tmp && *tmp) ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    const std::wstring wide = FromPosixPath(dir);
    if (!buffer || bufferLength <= wide.size())
        return static_cast<DWORD>(wide.size() + 1);
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}
