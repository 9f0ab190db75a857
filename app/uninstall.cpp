#include "app/uninstall.h"

#include "app/folder_empty.h"
#include "app/path_separator.h"
#include "app/remove_path.h"
#include "app/shell_folders.h"
#include "app/shortcut_names.h"
#include "app/string_text.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/core/registry.h"
#include "platform/shell/shlobj.h"

namespace {

// Folder paths compared with either separator; names compare exactly, as the file system does.
bool SameFolder(CString a, CString b)
{
    a.Replace(L'\\', L'/');
    b.Replace(L'\\', L'/');
    return a == b;
}

CString AppDataFolder()
{
    WCHAR appData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return CString();
    return appData;
}

} // namespace

void RunUninstall(const CString& commandLine)
{
    ShortcutNames names = LoadShortcutNames();
    CString path;

    WCHAR desktop[MAX_PATH];
    if (GetDesktopPath(desktop) && FormatPath(path, L"%s\\%s", desktop, names.desktopLink.GetString()))
        RemovePath(path);

    WCHAR programs[MAX_PATH];
    CString gameFolder;
    CString platformFolder;
    if (GetProgramsPath(programs)) {
        FormatPath(gameFolder, L"%s\\%s\\%s", programs, names.platformFolder.GetString(), names.gameFolder.GetString());
        FormatPath(platformFolder, L"%s\\%s", programs, names.platformFolder.GetString());
        if (!gameFolder.IsEmpty() && FormatPath(path, L"%s\\%s", gameFolder.GetString(), names.uninstallLink.GetString()))
            RemovePath(path);
        if (!gameFolder.IsEmpty() && FormatPath(path, L"%s\\%s", gameFolder.GetString(), names.programLink.GetString()))
            RemovePath(path);
    }

    // The installed executable: the line after "-u " (nothing is unquoted).
    CString target = commandLine.Mid(3);
    if (!target.IsEmpty() && PathFileExistsW(target))
        DeleteFileW(target);

    CString platformKey = LoadText(124) + LoadText(117);
    CString appData = AppDataFolder();
    CString installRoot;
    CString installDir;
    if (!appData.IsEmpty()) {
        FormatPath(installRoot, L"%s\\%s", appData.GetString(), platformKey.GetString());
        if (!installRoot.IsEmpty())
            FormatPath(installDir, L"%s\\%s", installRoot.GetString(), LoadText(117).GetString());
    }

    int separator = LastPathSeparator(target);
    CString targetDir = separator >= 0 ? target.Left(separator) : CString();
    bool inInstallDir = separator >= 0 && !installDir.IsEmpty() && SameFolder(targetDir, installDir);
    if (inInstallDir && FormatPath(path, L"%s\\res", targetDir.GetString()))
        RemovePath(path);

    // Folders that still hold something (another game of the platform) stay.
    if (!gameFolder.IsEmpty() && IsFolderEmpty(gameFolder))
        RemovePath(gameFolder);
    if (!platformFolder.IsEmpty() && IsFolderEmpty(platformFolder))
        RemovePath(platformFolder);

    if (inInstallDir)
        RemovePath(installRoot);

    SHDeleteKeyW(HKEY_CURRENT_USER, CString(L"Software\\") + platformKey);
}

void StartUninstallerCopy()
{
    WCHAR self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    CString appData = AppDataFolder();
    if (appData.IsEmpty())
        return;
    CString cacheDir = appData + L"\\cache";
    if (!PathFileExistsW(cacheDir))
        CreateDirectoryW(cacheDir, nullptr);
    CString copy = appData + LoadText(120);
    CopyFileW(self, copy, FALSE);

    CString commandLine;
    commandLine.Format(L"-u %s", self);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (CreateProcessW(copy, commandLine.GetBuffer(), &inheritable, &inheritable, FALSE, CREATE_DEFAULT_ERROR_MODE,
                       nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    commandLine.ReleaseBuffer();
}
