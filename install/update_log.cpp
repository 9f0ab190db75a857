/*
 * Turns a message into one stamped line and appends it to the log, opening and closing the file
 * for each line so that no handle is held between calls. Formatting is kept apart from the clock
 * and the file, so it depends on its arguments alone.
 */
#include "install/update_log.h"

#include "platform/core/files.h"
#include "platform/core/systime.h"
#include "shared/client_paths.h"

#include <string>

CString FormatUpdateLogLine(const struct tm* localTime, LPCWSTR message)
{
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    if (localTime) {
        // struct tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
        year = localTime->tm_year + 1900;
        month = localTime->tm_mon + 1;
        day = localTime->tm_mday;
        hour = localTime->tm_hour;
        minute = localTime->tm_min;
        second = localTime->tm_sec;
    }
    CString line;
    line.Format(L"%2d-%2d-%2d %2d:%2d:%2d : \t%s\t%s", year, month, day, hour, minute, second, L"UpdateModule",
                message ? message : L"");
    return line;
}

CString GetUpdateLogPath()
{
    return GetClientDir() + L"res\\update.log";
}

int WriteUpdateLog(LPCWSTR message)
{
    const CString path = GetUpdateLogPath();

    __time64_t now = 0;
    _time64(&now);
    struct tm local {};
    const bool haveTime = _localtime64_s(&local, &now) == 0;
    const CString line = FormatUpdateLogLine(haveTime ? &local : nullptr, message);

    // No sharing: a second writer (the other role's process) loses its line instead of interleaving.
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_ALWAYS empties a file that exists, so it is tried only after opening the existing log
    // has failed.
    if (file == INVALID_HANDLE_VALUE)
        file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;

    // The bytes on disk are UTF-16 little-endian whatever the width of wchar_t here.
    std::u16string units = WideToUtf16(line.str());
    units += u"\r\n";
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        // Low byte first: 'A', 0x0041, is stored as 41 00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    // A freshly opened file is positioned at its start; without this move the line would overwrite
    // the oldest entries.
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
