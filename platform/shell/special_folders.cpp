// Special folders of the user, realised as XDG folders:
//   CSIDL_APPDATA                          $XDG_DATA_HOME
//   CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY  the XDG desktop folder
//   CSIDL_PROGRAMS                         $XDG_DATA_HOME/applications (where menus look)
//   CSIDL_INTERNET_CACHE                   the web engine's disk cache folder
#include "platform/shell/shlobj.h"

#include "platform/com/objbase.h"
#include "platform/core/cstring.h"
#include "platform/shell/web_engine_cache.h"
#include "platform/shell/xdg_dirs.h"

#include <glib.h>

#include <cstring>
#include <cwchar>

namespace {

// The folder's path, or empty for an id this platform does not know.
std::string FolderPath(int folder)
{
    switch (folder) {
    case CSIDL_APPDATA:
        return XdgDataHome();
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return XdgDesktopDir();
    case CSIDL_PROGRAMS:
        return XdgDataHome() + "/applications";
    case CSIDL_INTERNET_CACHE:
        return GetWebEngineCacheDir();
    default:
        return {};
    }
}

// The wide path of a folder, created when missing unless create is false (then a missing
// folder fails); S_OK or an error.
HRESULT ResolveFolder(int folder, std::wstring& out, bool create = true)
{
    std::string path = FolderPath(folder & ~CSIDL_FLAG_MASK);
    if (path.empty())
        return E_INVALIDARG;
    // A fresh account may lack folders that Windows always has; callers expect them to exist.
    if (create ? g_mkdir_with_parents(path.c_str(), 0700) != 0 : !g_file_test(path.c_str(), G_FILE_TEST_IS_DIR))
        return E_FAIL;
    out = Utf8ToWide(path);
    if (out.size() >= MAX_PATH)
        return E_FAIL;
    return S_OK;
}

} // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD flags, LPWSTR path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    path[0] = L'\0';
    if (flags != SHGFP_TYPE_CURRENT && flags != SHGFP_TYPE_DEFAULT)
        return E_INVALIDARG;
    std::wstring result;
    HRESULT hr = ResolveFolder(folder, result);
    if (FAILED(hr))
        return hr;
    std::wcscpy(path, result.c_str());
    return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int folder, BOOL create)
{
    if (path == nullptr)
        return FALSE;
    path[0] = L'\0';
    std::wstring result;
    if (FAILED(ResolveFolder(folder, result, create != FALSE)))
        return FALSE;
    std::wcscpy(path, result.c_str());
    return TRUE;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* idList)
{
    if (idList == nullptr)
        return E_INVALIDARG;
    *idList = nullptr;
    std::wstring path;
    HRESULT hr = ResolveFolder(folder, path);
    if (FAILED(hr))
        return hr;
    // One item holding the path with its terminator, then the list's zero-length end item.
    size_t textBytes = (path.size() + 1) * sizeof(wchar_t);
    size_t itemBytes = sizeof(USHORT) + textBytes;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(itemBytes + sizeof(USHORT)));
    if (bytes == nullptr)
        return E_OUTOFMEMORY;
    USHORT cb = static_cast<USHORT>(itemBytes);
    std::memcpy(bytes, &cb, sizeof cb);
    std::memcpy(bytes + sizeof(USHORT), path.c_str(), textBytes);
    USHORT end = 0;
    std::memcpy(bytes + itemBytes, &end, sizeof end);
    *idList = reinterpret_cast<LPITEMIDLIST>(bytes);
    return S_OK;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST idList, LPWSTR path)
{
    if (path == nullptr)
        return FALSE;
    path[0] = L'\0';
    if (idList == nullptr)
        return FALSE;
    const auto* bytes = reinterpret_cast<const BYTE*>(idList);
    USHORT cb;
    std::memcpy(&cb, bytes, sizeof cb);
    if (cb <= sizeof(USHORT) + sizeof(wchar_t) || (cb - sizeof(USHORT)) % sizeof(wchar_t) != 0)
        return FALSE;
    size_t chars = (cb - sizeof(USHORT)) / sizeof(wchar_t); // terminator included
    if (chars > MAX_PATH)
        return FALSE;
    std::wstring text(chars, L'\0');
    std::memcpy(text.data(), bytes + sizeof(USHORT), chars * sizeof(wchar_t));
    if (text.back() != L'\0')
        return FALSE;
    std::wcscpy(path, text.c_str());
    return TRUE;
}

void ILFree(LPITEMIDLIST idList)
{
    CoTaskMemFree(idList);
}
