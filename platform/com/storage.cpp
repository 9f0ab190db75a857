#include "platform/com/storage.h"

#include "platform/com/objbase.h"
#include "platform/com/ref_counted.h"
#include "platform/core/cstring.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every storage folder carries this empty file, so that STGM_CREATE only ever replaces a
// storage and never an unrelated folder of the user's.
const char kMarker[] = ".storage";

HRESULT FromErrno(int error)
{
    switch (error) {
    case ENOENT: return STG_E_FILENOTFOUND;
    case ENOTDIR: return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS: return STG_E_ACCESSDENIED;
    case EEXIST: return STG_E_FILEALREADYEXISTS;
    case ENOSPC:
    case EIO: return STG_E_WRITEFAULT;
    default: return E_FAIL;
    }
}

// Removes a storage folder with its streams. Storages hold only flat files.
void RemoveFolder(const std::string& folder)
{
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

// Temporary storages live in the temporary folder under this prefix. Their marker stays locked
// by the process that made them for as long as it runs, so a storage whose marker can be locked
// belongs to a process that ended without removing it (killed, or gone through exit()).
const char kTemporaryPrefix[] = "morvane-storage-";

std::string TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The temporary storages of this process still alive; whatever is left when the process ends
// normally (including exit() from a dialog) is removed then. Never destroyed: exit handlers
// run after static destructors.
// A child made by fork() inherits the list but not the storages: each is removed only by the
// process that made it.
struct LiveStorages {
    std::mutex mutex;
    std::map<std::string, pid_t> folders;
};

LiveStorages& Live()
{
    static LiveStorages* live = [] {
        auto* created = new LiveStorages;
        std::atexit([] {
            std::lock_guard lock(Live().mutex);
            for (const auto& [folder, owner] : Live().folders)
                if (owner == getpid())
                    RemoveFolder(folder);
            Live().folders.clear();
        });
        return created;
    }();
    return *live;
}

// Removes the temporary storages that processes no longer running left behind: once per process
// and temporary folder, since every storage made after that is one this process knows. (A web
// view makes one; the sweep reads the whole temporary folder, which on a busy machine holds
// thousands of entries.) A child made by fork() is a process of its own and sweeps again.
void RemoveAbandonedStorages()
{
    const std::string tmp = TemporaryFolder();
    {
        static std::mutex mutex;
        static pid_t sweptBy = 0;
        static std::string sweptFolder;
        std::lock_guard lock(mutex);
        if (sweptBy == getpid() && sweptFolder == tmp)
            return;
        sweptBy = getpid();
        sweptFolder = tmp;
    }
    DIR* dir = opendir(tmp.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) != 0)
            continue;
        const std::string folder = tmp + "/" + entry->d_name;
        // A folder without its marker is being made right now (or is not a storage): left alone.
        const int marker = open((folder + "/" + kMarker).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (marker < 0)
            continue;
        if (flock(marker, LOCK_EX | LOCK_NB) == 0)
            RemoveFolder(folder);
        close(marker);
    }
    closedir(dir);
}

// A new temporary storage folder whose marker this process holds locked; -1 on failure (errno).
int CreateTemporaryFolder(std::string& folder)
{
    RemoveAbandonedStorages();
    folder = TemporaryFolder() + "/" + kTemporaryPrefix + "XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        return -1;
    // Locked under another name first, so no sweep ever sees the marker unlocked.
    const std::string pending = folder + "/.storage-new";
    const int marker = open(pending.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (marker < 0 || flock(marker, LOCK_EX) != 0 || rename(pending.c_str(), (folder + "/" + kMarker).c_str()) != 0) {
        const int error = errno;
        if (marker >= 0)
            close(marker);
        RemoveFolder(folder);
        errno = error;
        return -1;
    }
    return marker;
}

// Stream names are single path elements of at most 31 characters, as in compound files.
bool ValidStreamName(LPCOLESTR name)
{
    if (name == nullptr || name[0] == L'\0')
        return false;
    std::wstring text(name);
    if (text.size() > 31 || text[0] == L'.')
        return false;
    return text.find_first_of(L"/\\") == std::wstring::npos;
}

class FolderStorage final : public IStorage, private RefCounted {
public:
    FolderStorage(std::string folder, bool deleteOnRelease, int lockedMarker)
        : m_folder(std::move(folder)), m_deleteOnRelease(deleteOnRelease), m_lockedMarker(lockedMarker)
    {
        if (m_lockedMarker >= 0) {
            std::lock_guard lock(Live().mutex);
            Live().folders[m_folder] = getpid();
        }
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStorage) {
            *object = static_cast<IStorage*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT WriteStream(LPCOLESTR name, const void* data, ULONG size) override
    {
        if (!ValidStreamName(name))
            return STG_E_INVALIDNAME;
        if (data == nullptr && size != 0)
            return E_POINTER;
        int fd = open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return FromErrno(errno);
        const char* bytes = static_cast<const char*>(data);
        ULONG written = 0;
        while (written < size) {
            ssize_t n = write(fd, bytes + written, size - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                int error = errno;
                close(fd);
                return FromErrno(error);
            }
            written += static_cast<ULONG>(n);
        }
        return close(fd) == 0 ? S_OK : STG_E_WRITEFAULT;
    }

    HRESULT ReadStream(LPCOLESTR name, void* data, ULONG capacity, ULONG* size) override
    {
        if (!ValidStreamName(name))
            return STG_E_INVALIDNAME;
        if (size == nullptr || (data == nullptr && capacity != 0))
            return E_POINTER;
        int fd = open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return FromErrno(errno);
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            close(fd);
            return E_FAIL;
        }
        *size = static_cast<ULONG>(info.st_size);
        if (*size > capacity) {
            close(fd);
            return E_OUTOFMEMORY;
        }
        ULONG done = 0;
        while (done < *size) {
            ssize_t n = read(fd, static_cast<char*>(data) + done, *size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<ULONG>(n);
        }
        close(fd);
        *size = done;
        return S_OK;
    }

    HRESULT DestroyElement(LPCOLESTR name) override
    {
        if (!ValidStreamName(name))
            return STG_E_INVALIDNAME;
        return unlink(PathOf(name).c_str()) == 0 ? S_OK : FromErrno(errno);
    }

    HRESULT Commit(DWORD) override
    {
        int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return FromErrno(errno);
        bool ok = true;
        if (DIR* dir = opendir(m_folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.')
                    continue;
                int file = open((m_folder + "/" + entry->d_name).c_str(), O_RDONLY | O_CLOEXEC);
                ok = file >= 0 && fsync(file) == 0 && ok;
                if (file >= 0)
                    close(file);
            }
            closedir(dir);
        }
        ok = fsync(fd) == 0 && ok;
        close(fd);
        return ok ? S_OK : STG_E_WRITEFAULT;
    }

    HRESULT GetName(LPOLESTR* name) override
    {
        if (name == nullptr)
            return E_POINTER;
        std::wstring wide = Utf8ToWide(m_folder);
        auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
        if (copy == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
        *name = copy;
        return S_OK;
    }

private:
    ~FolderStorage() override
    {
        if (m_lockedMarker >= 0) {
            std::lock_guard lock(Live().mutex);
            Live().folders.erase(m_folder);
        }
        if (m_deleteOnRelease)
            RemoveFolder(m_folder);
        if (m_lockedMarker >= 0)
            close(m_lockedMarker);
    }

    std::string PathOf(LPCOLESTR name) const { return m_folder + "/" + WideToUtf8(name); }

    std::string m_folder;
    bool m_deleteOnRelease;
    int m_lockedMarker;  // temporary storages: the marker, locked while this process runs
};

} // namespace

HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD reserved, IStorage** storage)
{
    if (storage == nullptr)
        return E_POINTER;
    *storage = nullptr;
    if (reserved != 0)
        return E_INVALIDARG;
    if ((mode & (STGM_WRITE | STGM_READWRITE)) == 0)
        return STG_E_INVALIDFLAG; // a new storage that cannot be written is of no use

    std::string folder;
    int lockedMarker = -1;
    if (name == nullptr) {
        lockedMarker = CreateTemporaryFolder(folder);
        if (lockedMarker < 0)
            return FromErrno(errno);
    } else {
        folder = WideToUtf8(name);
        for (char& c : folder)
            if (c == '\\')
                c = '/';
        if (folder.empty())
            return STG_E_INVALIDNAME;
        if (mkdir(folder.c_str(), 0700) != 0) {
            if (errno != EEXIST || (mode & STGM_CREATE) == 0)
                return FromErrno(errno);
            if (access((folder + "/" + kMarker).c_str(), F_OK) != 0)
                return STG_E_ACCESSDENIED; // never replace something that is not a storage
            RemoveFolder(folder);
            if (mkdir(folder.c_str(), 0700) != 0)
                return FromErrno(errno);
        }
        int marker = open((folder + "/" + kMarker).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (marker < 0) {
            int error = errno;
            rmdir(folder.c_str());
            return FromErrno(error);
        }
        close(marker);
    }
    const bool temporary = lockedMarker >= 0;
    auto* created = new (std::nothrow) FolderStorage(folder, temporary || (mode & STGM_DELETEONRELEASE) != 0, lockedMarker);
    if (created == nullptr) {
        RemoveFolder(folder);
        if (temporary)
            close(lockedMarker);
        return E_OUTOFMEMORY;
    }
    *storage = created;
    return S_OK;
}
