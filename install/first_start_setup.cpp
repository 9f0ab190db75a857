#include "install/first_start_setup.h"

#include "install/resource_archive.h"
#include "install/settings.h"
#include "install/update_check.h"
#include "platform/afx/cwinapp.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/core/registry.h"
#include "platform/core/stdlib_compat.h"
#include "platform/shell/shlobj.h"
#include "res/resource.h"
#include "shared/client_paths.h"
#include "shared/path_separator.h"
#include "shared/shell_folders.h"
#include "shared/shortcut.h"
#include "shared/shortcut_names.h"
#include "shared/string_text.h"

namespace {

const wchar_t* const kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Stands in for a missing Path value. It holds no backslash, so it never equals an installed path
// and a missing mirror gets written.
const wchar_t* const kNotFound = L"no find!";

// CreateDirectoryW makes a single level, so callers must create the parent folder first.
void CreateFolderIfMissing(const CString& path)
{
    if (!PathFileExistsW(path))
        CreateDirectoryW(path, nullptr);
}

// The four values of the uninstall entry, in the order they are written.
struct UninstallValues {
    CString path;
    CString displayName;
    CString publisher;
    CString uninstallString;
};

void SetText(HKEY key, const wchar_t* name, const CString& value)
{
    // REG_SZ data is sized in bytes and includes the terminating null: a text of 5 characters is
    // stored as 12 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                   static_cast<DWORD>((value.GetLength() + 1) * sizeof(WCHAR)));
}

// The machine-wide entry is written only when its key is new; an existing one stays as it is.
void WriteUninstallEntry(const CString& entryName, const UninstallValues& values)
{
    HKEY uninstall = nullptr;
    // KEY_WOW64_64KEY selects the 64-bit registry view even in a 32-bit process. If the process
    // lacks the rights for this access, the open fails and the entry is skipped.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &uninstall) != ERROR_SUCCESS)
        return;
    HKEY entry = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(uninstall, entryName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                        nullptr, &entry, &disposition) == ERROR_SUCCESS) {
        if (disposition == REG_CREATED_NEW_KEY) {
            SetText(entry, L"Path", values.path);
            SetText(entry, L"DisplayName", values.displayName);
            SetText(entry, L"Publisher", values.publisher);
            SetText(entry, L"UninstallString", values.uninstallString);
        }
        RegCloseKey(entry);
    }
    RegCloseKey(uninstall);
}

// The per-user mirror follows the installed path whenever it differs.
void WriteProfileMirror(const CString& section, const UninstallValues& values)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // Path alone decides: a changed display name or publisher is not written while the path stays
    // the same.
    if (app->GetProfileString(section, L"Path", kNotFound) == values.path)
        return;
    app->WriteProfileString(section, L"Path", values.path);
    app->WriteProfileString(section, L"DisplayName", values.displayName);
    app->WriteProfileString(section, L"Publisher", values.publisher);
    app->WriteProfileString(section, L"UninstallString", values.uninstallString);
}

void CreateShortcuts(const CString& installedExe)
{
    ShortcutNames names = LoadShortcutNames();

    WCHAR desktop[MAX_PATH];
    CString path;
    if (GetDesktopPath(desktop) && FormatPath(path, L"%s\\%s", desktop, names.desktopLink.GetString()) &&
        !PathFileExistsW(path) && _wtoi(LoadText(IDS_DESKTOP_SHORTCUT)) != 0)
        CreateShortcut(installedExe, L"1", desktop, names.desktopLink, false);

    WCHAR programs[MAX_PATH];
    if (!GetProgramsPath(programs))
        return;
    CString platformFolder;
    CString gameFolder;
    if (!FormatPath(platformFolder, L"%s\\%s", programs, names.platformFolder.GetString()) ||
        !FormatPath(gameFolder, L"%s\\%s\\%s", programs, names.platformFolder.GetString(), names.gameFolder.GetString()))
        return;
    CreateFolderIfMissing(platformFolder);
    CreateFolderIfMissing(gameFolder);
    CreateShortcut(installedExe, L"1", gameFolder, names.programLink, false);
    CreateShortcut(installedExe, L"-u", gameFolder, names.uninstallLink, true);
}

// After an install or upgrade: the one-time first-start report, when one is asked for and an
// address is configured.
void SendFirstStartReport()
{
    WCHAR firstStart[MAX_PATH];
    ReadSetting(L"Start", L"firststart", L"0", firstStart);
    if (_wtoi(firstStart) == 0)
        return;
    CString reportUrl = LoadText(IDS_FIRST_START_REPORT);
    if (!reportUrl.IsEmpty())
        FetchUrlText(reportUrl);
    WriteSetting(L"Start", L"firststart", L"0");
}

} // namespace

int VersionNumber(const wchar_t* versionText)
{
    CString digits = versionText;
    digits.Replace(L".", L"");
    return _wtoi(digits);
}

void RunFirstStartSetup()
{
    const CString installDir = GetInstallDir();
    if (installDir.IsEmpty())
        return;
    WCHAR self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);

    CreateFolderIfMissing(GetInstallRoot());
    CreateFolderIfMissing(installDir);

    UnpackResourceArchive(installDir);

    CString installedExe = installDir + L"\\" + CString(self).Mid(LastPathSeparator(self) + 1);
    CreateShortcuts(installedExe);

    int installedVersion = VersionNumber(GetFileVersionString(installedExe));
    int runningVersion = VersionNumber(GetFileVersionString(self));

    CString entryName = LoadText(IDS_UNINSTALL_ENTRY);
    UninstallValues values{installedExe, LoadText(IDS_GAME_TITLE), LoadText(IDS_PUBLISHER), L"\"" + installedExe + L"\" -u"};
    WriteUninstallEntry(entryName, values);
    WriteProfileMirror(entryName, values);

    if (installedVersion == 0 || installedVersion < runningVersion) {
        CopyFileW(self, installedExe, FALSE);
        SendFirstStartReport();
    }
}
