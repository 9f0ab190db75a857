// Files through handles: opening with access and sharing rules, reading, writing, the file
// pointer, size and times.
#include "platform/core/files.h"

#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/posix_files.h"
#include "platform/core/systime.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns the descriptor and, with it, the flock taken at opening. Closing the descriptor releases
// the lock, so the sharing rule lasts as long as the object does.
class FileObject : public KernelObject {
public:
    FileObject(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~FileObject() override { ::close(m_fd); }
    // A file counts as signaled at once, whatever timeout is given.
    DWORD Wait(DWORD) override { return WAIT_OBJECT_0; }
    int fd() const { return m_fd; }

private:
    int m_fd;
    std::string m_path;
};

// Returns a shared pointer, so the descriptor stays open until the calling function is done, even
// if the handle is closed meanwhile. On a null result the last error is already set and callers
// just return.
std::shared_ptr<FileObject> fileFromHandle(HANDLE handle)
{
    auto file = LookupHandleAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

int openFlagsFor(DWORD access)
{
    const bool read = access & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE);
    const bool write = access & (GENERIC_WRITE | GENERIC_ALL);
    if (write)
        return read ? O_RDWR : O_WRONLY;
    // Access that asks for neither reading nor writing, such as FILE_READ_EA or 0, still needs a
    // descriptor for fstat, so it opens read-only.
    return O_RDONLY;
}

// An exclusive lock when nothing is shared, a shared one otherwise; EWOULDBLOCK means another
// open (in any process) conflicts with this one.
bool lockForShareMode(int fd, DWORD shareMode)
{
    // FILE_SHARE_DELETE alone (4) has neither the read nor the write bit, so 4 & 3 is 0 and the
    // lock is exclusive. LOCK_NB makes a conflict fail at once instead of waiting for the other
    // holder.
    const int op = ((shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE)) == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (flock(fd, op) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

// Opens the file, then checks for a directory, takes the share lock, truncates if asked and
// registers the handle, in that order. Until registration the descriptor belongs to this function,
// so each failure after the open must close it.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return INVALID_HANDLE_VALUE;
    // Truncation needs a writable descriptor, so TRUNCATE_EXISTING without write access is refused
    // before anything is opened.
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING
        || (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & (GENERIC_WRITE | GENERIC_ALL)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const int flags = openFlagsFor(desiredAccess) | O_CLOEXEC;
    // The mode applies only to a file created here, and the umask reduces it further. A new 0444
    // file can still be written through the descriptor that created it.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    int fd = -1;
    // CREATE_NEW leaves this true even for a new file; the tests below use it only with the other
    // dispositions.
    bool existed = true;
    bool created = false;
    // Repeats only when a file seen by the exclusive create is gone by the plain open. Eight
    // attempts bound the loop if another process keeps creating and removing the file.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        switch (creationDisposition) {
        case CREATE_NEW:
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
            created = fd >= 0;
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            // O_EXCL shows whether this call made the file. Truncation, the clean-up after a
            // refused lock and the ERROR_ALREADY_EXISTS report depend on that answer.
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
        // Any other failure ends the loop with errno intact for the report below; the retry case
        // skips this line through its continue.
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
        // A file this call created is removed again, so a refused open leaves no empty file
        // behind.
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
    // From here the FileObject owns the descriptor and closes it when the last reference goes.
    HANDLE handle = RegisterHandle(std::make_shared<FileObject>(fd, path));
    const bool reportsExisting = (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS) && existed;
    // Success sets the last error too. OPEN_ALWAYS on an existing file returns a valid handle
    // together with ERROR_ALREADY_EXISTS, so callers must test the handle and not the code.
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    // Cleared first so that each failure below reports 0 bytes.
    if (bytesRead)
        *bytesRead = 0;
    // A null buffer is accepted when no bytes are requested.
    if (overlapped || (!buffer && bytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    const ssize_t n = ReadAll(file->fd(), buffer, bytesToRead);
    if (n < 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    // At the end of the file this is 0 with a TRUE result, so callers detect the end by the count
    // and not by a failure.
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
    if (!WriteAll(file->fd(), buffer, bytesToWrite)) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    // The count is set only after the full write, so the caller sees either bytesToWrite or 0.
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
    // The end position is found by moving the pointer there, so the next step puts it back;
    // otherwise a refused move would leave it at the end of the file.
    const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : lseek(file->fd(), 0, SEEK_END);
    if (whence == SEEK_END)
        lseek(file->fd(), current, SEEK_SET);
    // With the pointer at 10, FILE_CURRENT and a distance of -20 give -10, so the call fails and
    // the pointer stays at 10.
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
    // With a high part, the two halves form one signed 64-bit distance: high 1 and low 0 mean
    // 4,294,967,296. The cast to DWORD stops a negative low half from spreading its sign into the
    // high half. Without a high part, the low value is a signed distance by itself.
    if (distanceToMoveHigh)
        distance.QuadPart = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceToMoveHigh)) << 32)
                                                  | static_cast<DWORD>(distanceToMove));
    else
        distance.QuadPart = distanceToMove;
    LARGE_INTEGER result;
    if (!SetFilePointerEx(handle, distance, &result, moveMethod))
        return INVALID_SET_FILE_POINTER;
    // The caller's variable is both input and output: it now receives the upper half of the new
    // position.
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
    // fstat gives the size without touching the file pointer. fileSize is written unchecked, so it
    // must not be null.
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
    // A 5 GiB file gives a high part of 1 and a low part of 0x40000000; the low part alone would
    // read as 1 GiB, hence the failure when there is nowhere to put the high part.
    if (fileSizeHigh) {
        *fileSizeHigh = static_cast<DWORD>(size.u.HighPart);
    } else if (size.u.HighPart != 0) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return INVALID_FILE_SIZE;
    }
    // A file of 0xFFFFFFFF bytes returns the same value as INVALID_FILE_SIZE, and the cleared last
    // error tells the two apart.
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL SetEndOfFile(HANDLE handle)
{
    const auto file = fileFromHandle(handle);
    if (!file)
        return FALSE;
    // The current pointer becomes the new length, so callers move it first. A pointer past the end
    // extends the file, and the added range reads as zeros.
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
    // WriteFile does not flush, so callers that need the data on disk must make this call.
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
    // UTIME_OMIT leaves a time unchanged, so a null argument keeps the file's present value. Both
    // entries need this default before the arguments overwrite them, since the array starts
    // uninitialized.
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
