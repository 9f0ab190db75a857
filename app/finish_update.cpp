#include "app/finish_update.h"

#include "install/settings.h"
#include "install/update_log.h"
#include "platform/afx/exceptions.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "shared/file_md5.h"

#include <new>

namespace {

const wchar_t* const kOutcomeEnd = L"=====================";

void LogFrameworkException(const CException& exception)
{
    WCHAR message[256] = {};
    exception.GetErrorMessage(message, 255);
    WriteUpdateLog(L"Try Commond -d Exception");
    WriteUpdateLog(message);
}

} // namespace

void FinishUpdate(LPCWSTR commandLine)
{
    try {
        // Whatever the first three characters are ("-d" and a blank), the rest is the path, as is.
        const CString target = CString(commandLine).Mid(3);

        WCHAR self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);

        if (!CopyFileW(self, target, FALSE)) {
            CString failure;
            failure.Format(L"Update failure.Error Code:%ld", GetLastError());
            WriteUpdateLog(failure);
            WriteUpdateLog(kOutcomeEnd);
            return;
        }

        CString md5;
        GetFileMd5(target, md5);
        CString line;
        line.Format(L"Finish download,current file md5=%s", md5.GetString());
        WriteUpdateLog(line);
        WriteUpdateLog(L"Update success.Current Version:" + GetFileVersionString(target));
        WriteUpdateLog(kOutcomeEnd);

        SECURITY_ATTRIBUTES processAttributes = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        SECURITY_ATTRIBUTES threadAttributes = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        CreateProcessW(target, nullptr, &processAttributes, &threadAttributes, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                       nullptr, &startup, &process);
        ExitProcess(0); // whether or not the start succeeded
    } catch (CException* exception) {
        LogFrameworkException(*exception);
        exception->Delete();
    } catch (const std::bad_alloc&) {
        // The class library reports exhausted memory as CMemoryException; here the allocator
        // throws std::bad_alloc, which is the same event.
        LogFrameworkException(CMemoryException());
    }
}
