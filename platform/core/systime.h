// Clock and calendar calls in their Windows and CRT shapes.
#pragma once

#include "platform/core/wintypes.h"

#include <ctime>

using __time64_t = long long;
using errno_t = int;

// FILETIME counts 100-nanosecond intervals since 1601-01-01 UTC.
FILETIME FileTimeFromUnix(const struct timespec& ts);
struct timespec UnixFromFileTime(const FILETIME& ft);

void GetLocalTime(LPSYSTEMTIME time);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Local file time <-> UTC with the time zone's offset at that moment (daylight saving included),
// so a stored local time such as a ZIP entry's DOS time lands on the instant the user saw.
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);

// Milliseconds since the system started (wraps after 49.7 days like Windows).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);

// CRT: seconds since 1970 and their local broken-down form. _localtime64_s gives 0 or an errno
// value (EINVAL for a null argument or a time it cannot convert); on failure every field of *out
// is set to -1, as the CRT does.
__time64_t _time64(__time64_t* out);
errno_t _localtime64_s(struct tm* out, const __time64_t* time);
