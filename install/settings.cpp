#include "install/settings.h"

#include "platform/core/files.h"
#include "platform/core/profile.h"
#include "platform/core/version.h"
#include "platform/shell/shlobj.h"

#include <vector>

namespace {

const UINT IDS_PLATFORM_NAME = 124; // "Zelqo"
const UINT IDS_GAME_KEY = 117;      // "morvane"
const UINT IDS_SETTINGS_FILE = 197; // "res//systemset.ini"

CString LoadTableString(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString SettingsFilePath() { return GetClientDir() + LoadTableString(IDS_SETTINGS_FILE); }

} // namespace

CString GetClientDir()
{
    static CString s_clientDir; // one holder, filled by the first request
    if (!s_clientDir.IsEmpty())
        return s_clientDir;
    WCHAR appData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
    // The installation directory, so that the settings file unpacked there by the first start and
    // the res folder it creates are the ones the settings and the update log use.
    const CString gameKey = LoadTableString(IDS_GAME_KEY);
    s_clientDir = CString(appData) + L"\\" + LoadTableString(IDS_PLATFORM_NAME) + gameKey + L"\\" + gameKey + L"\\";
    return s_clientDir;
}

void ReadSetting(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer)
{
    GetPrivateProfileStringW(section, key, defaultValue, buffer, MAX_PATH, SettingsFilePath());
}

void WriteSetting(LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    WritePrivateProfileStringW(section, key, value, SettingsFilePath());
}

CString GetFileVersionString(LPCWSTR path)
{
    if (!PathFileExistsW(path))
        return CString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return CString(L"None VerSion Supprot");
    std::vector<BYTE> block(size);
    CString result;
    if (!GetFileVersionInfoW(path, handle, size, block.data()))
        return result;
    WORD* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translations), &length))
        return result;
    for (UINT i = 0; i < length / 4; ++i) {
        CString query;
        query.Format(L"\\StringFileInfo\\%04x%04x\\FileVersion", translations[i * 2], translations[i * 2 + 1]);
        LPWSTR text = nullptr;
        UINT textLength = 0;
        if (VerQueryValueW(block.data(), query, reinterpret_cast<LPVOID*>(&text), &textLength) && text)
            result += text;
    }
    return result;
}
