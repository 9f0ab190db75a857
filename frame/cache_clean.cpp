#include "frame/cache_clean.h"

#include "platform/core/debug.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/folder_files.h"
#include "platform/core/handles.h"
#include "platform/inet/wininet.h"
#include "platform/shell/shlobj.h"

#include <cstdlib>

UINT CacheCleanThread(LPVOID pParam)
{
    HWND hFrame = static_cast<HWND>(pParam);

    ClearUrlCache();

    WCHAR szPath[MAX_PATH] = {};
    // FALSE asks for the path without creating the folder. If the lookup fails, only this pass is
    // skipped.
    if (SHGetSpecialFolderPathW(nullptr, szPath, CSIDL_INTERNET_CACHE, FALSE)) {
        CString strLine;
        strLine.Format(L"临时文件夹路径为:%s\r\n", szPath);
        OutputDebugStringW(strLine);
        CleanFolder(szPath);
    }

    ::SendMessageW(hFrame, WM_COMMAND, ID_CACHE_CLEAN_DONE, 0);
    return 0;
}

bool ClearUrlCache()
{
    CString strLine;

    // Without a buffer the first lookup only reports the size the first entry needs.
    DWORD dwSize = 0;
    HANDLE hFind = FindFirstUrlCacheEntryW(nullptr, nullptr, &dwSize);
    if (hFind != nullptr) {
        strLine.Format(L"*******第一次查找缓存:缓存大小为:%d。************\r\n", dwSize);
        FindCloseUrlCache(hFind);
    } else {
        strLine = L"*******第一次查找缓存:未找到缓存。************\r\n";
    }
    OutputDebugStringW(strLine);

    auto* pEntry = static_cast<LPINTERNET_CACHE_ENTRY_INFOW>(std::malloc(dwSize));
    hFind = FindFirstUrlCacheEntryW(nullptr, pEntry, &dwSize);
    if (hFind == nullptr) {
        OutputDebugStringW(L"*******第二次查找缓存:未找到缓存。************\r\n");
        std::free(pEntry);
        return false;
    }
    strLine.Format(L"*******第二次查找缓存:缓存大小为:%d。************\r\n", dwSize);
    OutputDebugStringW(strLine);

    for (;;) {
        // The URL name points into the pEntry buffer, so the delete has to come before the free
        // below.
        if (!(pEntry->CacheEntryType & COOKIE_CACHE_ENTRY))
            DeleteUrlCacheEntryW(pEntry->lpszSourceUrlName);

        // Entries differ in length, so each step asks twice: the call without a buffer fails but
        // stores the size needed, and the second call fetches the entry. When that one fails too,
        // the loop ends.
        dwSize = 0;
        FindNextUrlCacheEntryW(hFind, nullptr, &dwSize);
        std::free(pEntry);
        pEntry = static_cast<LPINTERNET_CACHE_ENTRY_INFOW>(std::malloc(dwSize));
        if (pEntry == nullptr || !FindNextUrlCacheEntryW(hFind, pEntry, &dwSize))
            break;
    }
    std::free(pEntry);
    FindCloseUrlCache(hFind);
    return true;
}

namespace {

bool CleanOpenFolder(HANDLE hFolder, const CString& strFolder);

// CleanFolder on a folder of an open folder: the folder is opened by its name inside its parent,
// never through a path, so a folder swapped for a link since the parent was listed is not entered.
void CleanSubfolder(HANDLE hParent, const CString& strName, const CString& strPath)
{
    CString strLine;
    strLine.Format(L"开始清理%s文件夹\r\n", static_cast<LPCWSTR>(strPath));
    OutputDebugStringW(strLine);
    HANDLE hFolder = OpenFolderW(hParent, strName);
    if (hFolder == INVALID_HANDLE_VALUE)
        return;
    CleanOpenFolder(hFolder, strPath);
    CloseHandle(hFolder);
}

// The listing and deletion steps of CleanFolder on a folder already open; strFolder is its path,
// for the debug lines.
bool CleanOpenFolder(HANDLE hFolder, const CString& strFolder)
{
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileInFolderW(hFolder, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    do {
        const CString strName = data.cFileName;
        if (strName == L"." || strName == L".." || strName.CompareNoCase(L"desktop.ini") == 0)
            continue;

        const DWORD dwAttributes = GetFileAttributesInFolderW(hFolder, strName);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesInFolderW(hFolder, strName, dwAttributes & ~FILE_ATTRIBUTE_READONLY);

        // A link is a leaf, whatever it points to: it is deleted, never entered.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CleanSubfolder(hFolder, strName, strFolder + L"\\" + strName);
            RemoveDirectoryInFolderW(hFolder, strName); // a folder that keeps a file stays
        } else if (!DeleteFileInFolderW(hFolder, strName)) {
            CString strLine;
            strLine.Format(L"***********删除文件:%s失败，错误代码:%d******************\r\n",
                           static_cast<LPCWSTR>(strName), GetLastError());
            OutputDebugStringW(strLine);
        }
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
    return true;
}

} // namespace

bool CleanFolder(const CString& strFolder)
{
    CString strLine;
    strLine.Format(L"开始清理%s文件夹\r\n", static_cast<LPCWSTR>(strFolder));
    OutputDebugStringW(strLine);

    // The folder itself is not followed either when it is a link: its target is not ours to empty.
    HANDLE hFolder = OpenFolderW(nullptr, strFolder);
    if (hFolder == INVALID_HANDLE_VALUE)
        return false;
    const bool listed = CleanOpenFolder(hFolder, strFolder);
    CloseHandle(hFolder);
    return listed;
}
