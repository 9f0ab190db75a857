/*
 * Carries out both halves of an uninstall, each in its own process. StartUninstallerCopy
 * duplicates the running executable below the application-data folder and starts the duplicate
 * with a command line naming the original. That process reaches RunUninstall, which cuts the path
 * out of the line and works from shortcuts to files to folders to the registry key. The path also
 * decides how far the removal goes: the resource folder and installation root are touched only
 * when it lies directly in the installation folder.
 */
#include "app/uninstall.h"

#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/core/registry.h"
#include "platform/shell/shlobj.h"
#include "res/resource.h"
#include "shared/client_paths.h"
#include "shared/folder_empty.h"
#include "shared/path_separator.h"
#include "shared/remove_path.h"
#include "shared/shell_folders.h"
#include "shared/shortcut_names.h"
#include "shared/string_text.h"

namespace {

// Folder paths compared with either separator; names compare exactly, as the file system does.
bool SameFolder(CString a, CString b)
{
    // Both strings are by-value copies, so the callers' paths keep their own separators. A
    // trailing separator still counts as a difference.
    a.Replace(L'\\', L'/');
    b.Replace(L'\\', L'/');
    return a == b;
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
    // Both stay empty when the programs folder cannot be found, and the checks below then skip
    // every start-menu step.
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

    const CString installRoot = GetInstallRoot();
    const CString installDir = GetInstallDir();

    // For "-u /opt/game/client" the target is "/opt/game/client", the last separator is at index 9
    // and targetDir becomes "/opt/game".
    int separator = LastPathSeparator(target);
    CString targetDir = separator >= 0 ? target.Left(separator) : CString();
    // The empty check matters for a target such as "/client": its targetDir is empty too and would
    // otherwise equal an unknown installation folder.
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

    // The same two strings form the key that InitInstance passes to SetRegistryKey; subkeys go
    // with it.
    SHDeleteKeyW(HKEY_CURRENT_USER, CString(L"Software\\") + LoadText(IDS_PLATFORM_NAME) + LoadText(IDS_GAME_KEY));
}

void StartUninstallerCopy()
{
    WCHAR self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const CString appData = GetAppDataFolder();
    const CString cacheDir = GetCacheDir();
    if (appData.IsEmpty() || cacheDir.IsEmpty())
        return;
    if (!PathFileExistsW(cacheDir))
        CreateDirectoryW(cacheDir, nullptr);
    // String 120 names the copy below application data, inside the cache directory.
    CString copy = appData + LoadText(IDS_UNINSTALLER_COPY);
    // FALSE lets the copy replace one left by an earlier uninstall.
    CopyFileW(self, copy, FALSE);

    CString commandLine;
    // No program name comes first, so the new process sees "-u" as the first two characters, which
    // is what ChooseRole tests for RunUninstall.
    commandLine.Format(L"-u %s", self);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // CreateProcessW may write to its command line, hence the writable buffer instead of a
    // constant string.
    if (CreateProcessW(copy, commandLine.GetBuffer(), &inheritable, &inheritable, FALSE, CREATE_DEFAULT_ERROR_MODE,
                       nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    commandLine.ReleaseBuffer();
}
