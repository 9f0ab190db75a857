/*
 * Converts between FILETIME ticks, SYSTEMTIME fields and Unix times, and supplies the clock, tick
 * count and sleep calls. A timespec is the common middle form: FILETIME values enter through
 * UnixFromFileTime and leave through FileTimeFromUnix, while the C library does the calendar and
 * time-zone work on struct tm. The BOOL conversions report rejected input through SetLastError,
 * whereas _localtime64_s returns an errno value.
 */
#include "platform/core/systime.h"

#include "platform/core/errors.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr long long kEpochDifference = 11644473600LL;
constexpr long long kTicksPerSecond = 10000000LL;

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
ULONGLONG toUInt64(const FILETIME& ft) { return (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME fromUInt64(ULONGLONG v)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

void fillSystemTime(const struct tm& tm, long nanoseconds, LPSYSTEMTIME out)
{
    // struct tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become 2024
    // and 1. Weekdays need no adjustment: both forms count from Sunday as 0.
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

} // namespace

FILETIME FileTimeFromUnix(const struct timespec& ts)
{
    // Unix time 0 gives 116444736000000000 ticks. Nanoseconds below a full tick of 100 are
    // dropped.
    const long long ticks = (static_cast<long long>(ts.tv_sec) + kEpochDifference) * kTicksPerSecond + ts.tv_nsec / 100;
    // Instants before 1601 have no unsigned tick count and are pinned to 0.
    return fromUInt64(ticks < 0 ? 0 : static_cast<ULONGLONG>(ticks));
}

struct timespec UnixFromFileTime(const FILETIME& ft)
{
    const ULONGLONG ticks = toUInt64(ft);
    struct timespec ts {};
    // The quotient becomes signed before the subtraction, so dates before 1970 give negative
    // seconds: 0 ticks yields -11644473600. The fraction stays non-negative, as a timespec
    // requires.
    ts.tv_sec = static_cast<time_t>(static_cast<long long>(ticks / kTicksPerSecond) - kEpochDifference);
    ts.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * 100);
    return ts;
}

void GetLocalTime(LPSYSTEMTIME time)
{
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm {};
    localtime_r(&ts.tv_sec, &tm);
    fillSystemTime(tm, ts.tv_nsec, time);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    // With the top bit set, the ticks would be negative as a signed 64-bit number; such times are
    // refused.
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const struct timespec ts = UnixFromFileTime(*fileTime);
    struct tm tm {};
    if (!gmtime_r(&ts.tv_sec, &tm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    fillSystemTime(tm, ts.tv_nsec, systemTime);
    return TRUE;
}

// Days of `month` (1-12) in `year` of the Gregorian calendar.
static int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, 1900 is not. month must already lie within 1 to 12, since it indexes
    // the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Takes the fields as UTC and ignores wDayOfWeek. The month tests must stay ahead of the
// DaysInMonth call: short-circuit evaluation keeps a bad month away from its table.
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime)
{
    // A day past the month's end (30 February) is refused, not carried into the next month.
    if (!st || !fileTime || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1
        || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23
        || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 || st->wYear < 1601) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct tm tm {};
    tm.tm_year = st->wYear - 1900;
    tm.tm_mon = st->wMonth - 1;
    tm.tm_mday = st->wDay;
    tm.tm_hour = st->wHour;
    tm.tm_min = st->wMinute;
    tm.tm_sec = st->wSecond;
    struct timespec ts {};
    // timegm reads the fields as UTC, so the machine's time zone has no influence.
    ts.tv_sec = timegm(&tm);
    ts.tv_nsec = static_cast<long>(st->wMilliseconds) * 1000000L;
    *fileTime = FileTimeFromUnix(ts);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    if (!localFileTime || !fileTime || (localFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The local wall-clock fields, read as if they were UTC, then placed in the time zone.
    const struct timespec local = UnixFromFileTime(*localFileTime);
    struct tm tm {};
    if (!gmtime_r(&local.tv_sec, &tm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // -1 makes mktime work out whether daylight saving applies on that date. gmtime_r leaves 0,
    // which would put summer times an hour off in zones that observe it.
    tm.tm_isdst = -1;
    struct timespec utc {};
    utc.tv_sec = mktime(&tm);
    utc.tv_nsec = local.tv_nsec;
    *fileTime = FileTimeFromUnix(utc);
    return TRUE;
}

ULONGLONG GetTickCount64()
{
    struct timespec ts {};
    // CLOCK_BOOTTIME includes time spent suspended and is unaffected by changes to the wall clock.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec / 1000000);
}

// Keeps the low 32 bits; subtracting two readings as DWORDs still gives the right interval across
// one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

__time64_t _time64(__time64_t* out)
{
    const __time64_t now = static_cast<__time64_t>(::time(nullptr));
    if (out)
        *out = now;
    return now;
}

errno_t _localtime64_s(struct tm* out, const __time64_t* time)
{
    // Without out there are no fields to set to -1, so this test precedes the fail helper.
    if (!out)
        return EINVAL;
    auto fail = [out] {
        out->tm_sec = out->tm_min = out->tm_hour = out->tm_mday = out->tm_mon = out->tm_year = -1;
        out->tm_wday = out->tm_yday = out->tm_isdst = -1;
        return EINVAL;
    };
    // The CRT converts times from 1970 up to the year 3000 only.
    if (!time || *time < 0 || *time > 32535215999LL)
        return fail();
    const time_t t = static_cast<time_t>(*time);
    if (!localtime_r(&t, out))
        return fail();
    return 0;
}
