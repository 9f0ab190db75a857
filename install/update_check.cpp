#include "install/update_check.h"

#include "install/settings.h"
#include "install/update_log.h"
#include "platform/afx/exceptions.h"
#include "platform/afx/internet_session.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/process.h"
#include "platform/core/threads.h"
#include "res/resource.h"
#include "shared/cache_file.h"
#include "shared/string_text.h"

#include <memory>
#include <string>

namespace {

// The update log is deleted once it has grown beyond this size; the next line starts it anew.
constexpr ULONGLONG kUpdateLogLimit = 0xA00000;

// The fetched answers are a few bytes of text; more than this is no such answer.
constexpr size_t kFetchBodyLimit = 64 * 1024;
// The UI thread waits for the whole fetch; past this it gives up, however the server dawdles.
constexpr DWORD kFetchDeadlineMs = 10000;

// The watchdog of a fetch: closing the session from here stops the call the UI thread is
// blocked in (it then fails as cancelled), as WinInet callers put a deadline on a request.
struct FetchWatch {
    HANDLE hDone;
    HINTERNET hSession;
};

DWORD WINAPI WatchFetch(LPVOID pParam)
{
    auto* watch = static_cast<FetchWatch*>(pParam);
    if (WaitForSingleObject(watch->hDone, kFetchDeadlineMs) == WAIT_TIMEOUT)
        InternetCloseHandle(watch->hSession);
    return 0;
}

// Runs the deadline's watchdog for as long as it lives.
class FetchDeadline {
public:
    explicit FetchDeadline(HINTERNET hSession)
    {
        m_watch.hDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_watch.hSession = hSession;
        if (m_watch.hDone != nullptr)
            m_hThread = CreateThread(nullptr, 0, WatchFetch, &m_watch, 0, nullptr);
    }
    ~FetchDeadline()
    {
        if (m_hThread != nullptr) {
            SetEvent(m_watch.hDone);
            WaitForSingleObject(m_hThread, INFINITE);
            CloseHandle(m_hThread);
        }
        if (m_watch.hDone != nullptr)
            CloseHandle(m_watch.hDone);
    }
    FetchDeadline(const FetchDeadline&) = delete;
    FetchDeadline& operator=(const FetchDeadline&) = delete;
    // Without its watchdog a fetch could wait for ever: it is not made then.
    bool Armed() const { return m_hThread != nullptr; }

private:
    FetchWatch m_watch{};
    HANDLE m_hThread = nullptr;
};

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
        FetchDeadline deadline(session);
        if (!deadline.Armed())
            return CString();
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
        // Read into one fixed piece at a time and collect the pieces, so nothing is ever written
        // past the piece; stop as soon as the body is longer than any answer can be.
        std::string body;
        char piece[1024];
        UINT read = 0;
        do {
            read = file->Read(piece, sizeof piece);
            body.append(piece, read);
            if (body.size() > kFetchBodyLimit) {
                file->Close();
                return CString();
            }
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
