// Directory searches: FindFirstFileW / FindNextFileW / FindClose.
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/folder_files.h"
#include "platform/core/folder_object.h"
#include "platform/core/paths.h"
#include "platform/core/systime.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The state behind a search handle: a list completed before the handle is registered. Files
// created or removed later do not change what the search returns.
class FindObject : public KernelObject {
public:
    std::vector<WIN32_FIND_DATAW> entries;
    // Index of the entry FindNextFileW hands out next; StartSearch sets it to 1 because it has
    // already delivered entry 0.
    size_t next = 0;
};

// Matches the whole name by walking both strings together and, at a star, recursing on each
// possible rest of the name. For "a*c" and "abbc" the star tries "bbc", "bc" and then "c", which
// matches. Case is ignored.
bool matchFrom(const wchar_t* p, const wchar_t* n)
{
    for (; *p; ++p, ++n) {
        if (*p == L'*') {
            // A run of stars means the same as one; collapsing it avoids needless levels of
            // recursion.
            while (p[1] == L'*')
                ++p;
            if (!p[1])
                return true;
            for (const wchar_t* rest = n; *rest; ++rest)
                if (matchFrom(p + 1, rest))
                    return true;
            return matchFrom(p + 1, n + std::wcslen(n));
        }
        // This test comes before the comparison, since '?' would otherwise accept the terminator
        // and the walk would run past the end of the name.
        if (!*n)
            return false;
        if (*p != L'?' && std::towlower(static_cast<wint_t>(*p)) != std::towlower(static_cast<wint_t>(*n)))
            return false;
    }
    // Characters left over in the name mean no match: "ab" does not find "abc".
    return *n == 0;
}

// Describes one entry from its own metadata. False means the entry is to be left out: its name
// does not fit the structure, or lstat failed, for instance because the file has vanished since
// the folder was read.
bool fillEntry(const std::string& dir, const std::string& name, WIN32_FIND_DATAW& data)
{
    const std::wstring wideName = FromPosixPath(name);
    if (wideName.size() >= MAX_PATH)
        return false; // cannot be described to a Windows caller
    // The root already ends in a slash, so joining it like other folders would give "//name".
    const std::string full = dir == "/" ? "/" + name : dir + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0)
        return false;
    data = WIN32_FIND_DATAW{};
    if (S_ISLNK(st.st_mode))
        data.dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
    else
        data.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
        data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // The creation time is taken from st_ctim, which POSIX updates on a change of status, so a
    // chmod moves it as well.
    data.ftCreationTime = FileTimeFromUnix(st.st_ctim);
    data.ftLastAccessTime = FileTimeFromUnix(st.st_atim);
    data.ftLastWriteTime = FileTimeFromUnix(st.st_mtim);
    // Only regular files report a size; folders and links keep the zeros from the reset above. A 5
    // GiB file, 0x140000000 bytes, gives high 1 and low 0x40000000.
    if (S_ISREG(st.st_mode)) {
        const auto size = static_cast<ULONGLONG>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    std::wmemcpy(data.cFileName, wideName.c_str(), wideName.size() + 1);
    return true;
}

// A listing's order: ".", "..", then the names in byte order.
bool ListedBefore(const std::string& a, const std::string& b)
{
    // The ranks keep the two dot entries in front. Byte order alone would put a name such as "!x"
    // before them, because '!' is smaller than '.'.
    const int ra = a == "." ? 0 : a == ".." ? 1 : 2;
    const int rb = b == "." ? 0 : b == ".." ? 1 : 2;
    return ra != rb ? ra < rb : a < b;
}

// An entry of a folder listing from its kind alone, without reading the entry itself.
bool fillKindEntry(const std::string& name, unsigned char type, WIN32_FIND_DATAW& data)
{
    const std::wstring wideName = FromPosixPath(name);
    if (wideName.size() >= MAX_PATH)
        return false;
    // The times and the size stay zero, and read-only is not reported, since these would need a
    // stat of each entry.
    data = WIN32_FIND_DATAW{};
    // Kinds other than links and folders, an undetermined one included, are listed as ordinary
    // files.
    data.dwFileAttributes =
        type == DT_LNK ? FILE_ATTRIBUTE_REPARSE_POINT : type == DT_DIR ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    std::wmemcpy(data.cFileName, wideName.c_str(), wideName.size() + 1);
    return true;
}

// A search of the entries found: the first is handed out now, the rest by FindNextFileW.
HANDLE StartSearch(const std::shared_ptr<FindObject>& search, LPWIN32_FIND_DATAW findData)
{
    // With nothing found no handle is registered, so the caller has nothing to close.
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *findData = search->entries[0];
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(search);
}

} // namespace

bool MatchesWildcard(const wchar_t* pattern, const wchar_t* name)
{
    if (!pattern || !name)
        return false;
    const std::wstring p(pattern);
    // "*.*" is handled apart because matchFrom would insist on a dot and miss names such as
    // "Makefile".
    if (p == L"*" || p == L"*.*")
        return true;
    if (matchFrom(pattern, name))
        return true;
    // "name.*" also finds "name" without an extension, as on Windows.
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, L".*") == 0 && !std::wcschr(name, L'.'))
        return matchFrom(p.substr(0, p.size() - 2).c_str(), name);
    return false;
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData)
{
    std::string path;
    if (!ResolveFilePath(fileName, path, true))
        return INVALID_HANDLE_VALUE;
    if (!findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const size_t slash = path.rfind('/');
    const std::string spec = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const size_t keep = dir.find_last_not_of('/');
    dir = keep == std::string::npos ? std::string(1, '/') : dir.substr(0, keep + 1);
    if (spec.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    auto search = std::make_shared<FindObject>();
    const std::wstring wideSpec = FromPosixPath(spec);
    // A name without wildcards is looked up directly, without reading the folder, and yields at
    // most one entry.
    if (wideSpec.find_first_of(L"*?") == std::wstring::npos) {
        WIN32_FIND_DATAW data;
        if (!fillEntry(dir, spec, data)) {
            SetLastErrorFromErrno(path.c_str());
            return INVALID_HANDLE_VALUE;
        }
        search->entries.push_back(data);
    } else {
        DIR* d = ::opendir(dir.c_str());
        if (!d) {
            const int err = errno;
            // The error concerns the folder, hence the missing path; a readable folder without a
            // match ends as ERROR_FILE_NOT_FOUND in StartSearch.
            SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
            return INVALID_HANDLE_VALUE;
        }
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            // The root of a drive has no "." and ".." entries on Windows.
            if (dir == "/" && (name == "." || name == ".."))
                continue;
            if (MatchesWildcard(wideSpec.c_str(), FromPosixPath(name).c_str()))
                names.push_back(name);
        }
        ::closedir(d);
        // Sorting works on the POSIX names, before they become wide entries, because readdir
        // promises no order.
        std::sort(names.begin(), names.end(), ListedBefore);
        for (const auto& name : names) {
            WIN32_FIND_DATAW data;
            // An entry that cannot be described is skipped and does not fail the whole search.
            if (fillEntry(dir, name, data))
                search->entries.push_back(data);
        }
    }
    return StartSearch(search, findData);
}

// Lists an open folder by handle: no pattern is applied, and entries are built from the kind that
// readdir supplies. The result is an ordinary search handle, continued by FindNextFileW and ended
// by FindClose.
HANDLE FindFirstFileInFolderW(HANDLE hFolder, LPWIN32_FIND_DATAW findData)
{
    const auto folder = LookupHandleAs<FolderObject>(hFolder);
    if (!folder || !findData) {
        SetLastError(folder ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    // A descriptor of its own, so that listing twice starts at the beginning each time.
    const int fd = ::openat(folder->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns the descriptor and closedir closes it, so the explicit close
    // below is only for a failed fdopendir.
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
        SetLastError(ErrorFromErrno(errno));
        if (fd >= 0)
            ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::pair<std::string, unsigned char>> found;
    while (const dirent* e = ::readdir(d)) {
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) { // file systems that do not tell the kind in the listing
            struct stat st {};
            // The lookup is relative to the folder's descriptor, so it must happen before
            // closedir. Not following links keeps a link to a folder from being listed as a
            // folder.
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        found.emplace_back(e->d_name, type);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return ListedBefore(a.first, b.first); });
    auto search = std::make_shared<FindObject>();
    search->entries.reserve(found.size());
    for (const auto& [name, type] : found) {
        WIN32_FIND_DATAW data;
        if (fillKindEntry(name, type, data))
            search->entries.push_back(data);
    }
    return StartSearch(search, findData);
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData)
{
    const auto search = LookupHandleAs<FindObject>(findFile);
    if (!search || !findData) {
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // At the end the caller's structure is left as it was, and further calls give the same answer.
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    // CloseHandle is reached only once the handle has been found to be a search.
    if (!LookupHandleAs<FindObject>(findFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(findFile);
}
