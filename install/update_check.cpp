#include "install/update_check.h"

#include "install/settings.h"
#include "install/update_log.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/internet_session.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "res/resource.h"
#include "shared/cache_file.h"
#include "shared/string_text.h"

#include <memory>
#include <string>

namespace {

// The update log is deleted once it has grown beyond this size; the next line starts it anew.
constexpr ULONGLONG kUpdateLogLimit = 0xA00000;

void TrimUpdateLog()
{
    CString logPath = GetUpdateLogPath();
    HANDLE log = CreateFileW(logPath, FILE_READ_EA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    // The whole size counts, high part included, so that a log past 4 GiB is trimmed too.
    LARGE_INTEGER size = {};
    BOOL known = GetFileSizeEx(log, &size);
    CloseHandle(log);
    if (known && static_cast<ULONGLONG>(size.QuadPart) > kUpdateLogLimit)
        DeleteFileW(logPath);
}

} // namespace

void PrepareUpdateCheck()
{
    TrimUpdateLog();
    CString tempExecutable = LoadText(IDS_TEMP_EXECUTABLE);
    PrepareCacheFile(tempExecutable);

    WCHAR self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    CString version = GetFileVersionString(self);

    CString queryUrl;
    queryUrl.Format(L"%s/%s%s", LoadText(IDS_UPDATE_HOST).GetString(), LoadText(IDS_VERSION_QUERY).GetString(), version.GetString());
    WriteUpdateLog(queryUrl);
}

CString FetchUrlText(LPCWSTR url)
{
    try {
        CInternetSession session(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        std::unique_ptr<CHttpFile> file(
            static_cast<CHttpFile*>(session.OpenURL(url, 1, INTERNET_FLAG_TRANSFER_ASCII, nullptr, 0)));
        if (!file)
            return CString();
        DWORD status = 0;
        file->QueryInfoStatusCode(status);
        if (status >= 400) {
            file->Close();
            return CString();
        }
        // Read into one fixed piece at a time and collect the pieces, so a long body is kept whole
        // and nothing is ever written past the piece.
        std::string body;
        char piece[1024];
        UINT read = 0;
        do {
            read = file->Read(piece, sizeof piece);
            body.append(piece, read);
        } while (read == sizeof piece);
        file->Close();
        session.Close();
        // 8-bit text of this platform's code page (UTF-8), up to its first null byte.
        return CString(body.c_str());
    } catch (CException* e) {
        WCHAR message[255];
        e->GetErrorMessage(message, 255);
        e->Delete();
        return CString();
    }
}
