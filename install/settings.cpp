/*
 * Reads and writes single values of an INI file through the Windows profile functions, and
 * collects version text from an executable's version resource. Both setting functions get the
 * file's path from one helper on each call, so they agree on the file and keep no state between
 * calls. The version lookup shares nothing with them.
 */
#include "install/settings.h"

#include "platform/core/files.h"
#include "platform/core/profile.h"
#include "platform/core/version.h"
#include "res/resource.h"
#include "shared/client_paths.h"
#include "shared/string_text.h"

#include <vector>

namespace {

CString SettingsFilePath() { return GetClientDir() + LoadText(IDS_SETTINGS_FILE); }

} // namespace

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
    // A translation is two WORDs, language then code page, so four bytes: a length of 8 gives two
    // passes. The words 0x0409 and 0x04B0 make the block name 040904b0.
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
