#include "shared/client_paths.h"

#include "platform/shell/shlobj.h"
#include "res/resource.h"
#include "shared/path_separator.h"
#include "shared/string_text.h"

namespace {

// `folder` + "\" + `name`, or empty when folder is unknown or the result would not fit.
CString Below(const CString& folder, const CString& name)
{
    CString path;
    if (!folder.IsEmpty())
        FormatPath(path, L"%s\\%s", folder.GetString(), name.GetString());
    return path;
}

} // namespace

CString GetAppDataFolder()
{
    WCHAR appData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return CString();
    return appData;
}

CString GetInstallRoot()
{
    return Below(GetAppDataFolder(), LoadText(IDS_PLATFORM_NAME) + LoadText(IDS_GAME_KEY));
}

CString GetInstallDir()
{
    return Below(GetInstallRoot(), LoadText(IDS_GAME_KEY));
}

CString GetClientDir()
{
    static CString s_clientDir; // one holder, filled by the first request
    if (s_clientDir.IsEmpty())
        s_clientDir = GetInstallDir() + L"\\";
    return s_clientDir;
}

CString GetCacheDir()
{
    return Below(GetAppDataFolder(), L"cache");
}
