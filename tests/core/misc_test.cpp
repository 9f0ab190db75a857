#include "platform/core/debug.h"
#include "platform/core/errors.h"
#include "platform/core/process.h"
#include "platform/core/stdlib_compat.h"
#include "platform/core/systime.h"
#include "platform/core/threads.h"

#include "tests/support/debug_listener.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <cerrno>

namespace {

TEST(LastError, IsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1 so that the ERROR_SUCCESS found later must have been written by the thread. The
    // address stays valid because the test waits for the thread before it returns.
    DWORD seen = 1;
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        *static_cast<DWORD*>(p) = GetLastError();
        SetLastError(ERROR_DISK_FULL);
        return 42;
    }, &seen, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(seen, ERROR_SUCCESS);
    // The thread's ERROR_DISK_FULL must not show here, and the successful calls in between must
    // not have reset the code.
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(t);
}

TEST(Threads, SuspendedUntilResumedAndEvents)
{
    // Static so that the lambda can use it without a capture, as a lambda with captures does not
    // convert to the function pointer CreateThread takes.
    static std::atomic<bool> ran{false};
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID) -> DWORD {
        ran = true;
        return 0;
    }, nullptr, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);
    EXPECT_FALSE(ran);
    // Returns the suspend count from before the call. A thread created suspended has a count of 1,
    // so this one call starts it.
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran);
    CloseHandle(t);

    HANDLE autoReset = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    // Created signalled and auto-reset, so the first wait succeeds and uses up the signal, and the
    // second times out.
    EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    // A manual-reset event stays signalled through any number of waits until ResetEvent.
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    CloseHandle(autoReset);
    CloseHandle(manual);
}

TEST(WideCrt, Conversions)
{
    struct Case {
        const wchar_t* text;
        int value;
    };
    const Case cases[] = {{L"1001", 1001}, {L"  -1", -1}, {L"+12abc", 12}, {L"None VerSion Supprot", 0},
                          {L"", 0},        {L"1.0.0.3", 1}, {L"99999999999", INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(_wtoi(c.text), c.value) << c.text;
}

TEST(WideCrt, BoundedCopiesAndFormatting)
{
    // Room for three characters and the terminator, so \"abc\" fits exactly and one more is an
    // error.
    wchar_t small[4];
    EXPECT_EQ(wcscpy_s(small, L"abc"), 0);
    EXPECT_EQ(wcscat_s(small, L"d"), ERANGE);
    // A failed append empties the target and does not keep the old \"abc\".
    EXPECT_EQ(small[0], L'\0');
    EXPECT_EQ(swprintf_s(small, L"%s%d", L"a", 12), 3);
    EXPECT_STREQ(small, L"a12");
    EXPECT_EQ(swprintf_s(small, L"%s", L"toolong"), -1);
    wchar_t buffer[8];
    // With _TRUNCATE the result is still -1, but the 7 characters that fit are kept and
    // terminated.
    EXPECT_EQ(_snwprintf_s(buffer, 8, _TRUNCATE, L"%s", L"0123456789"), -1);
    EXPECT_STREQ(buffer, L"0123456");
    // The 4 includes the terminator, so three characters are copied.
    EXPECT_STREQ(lstrcpynW(small, L"abcdef", 4), L"abc");
    EXPECT_EQ(_wcsicmp(L"Setting", L"SETTING"), 0);
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

TEST(LocalTime, FailureMarksEveryField)
{
    struct tm tm {};
    // Times before 1970 are refused, and the failure sets the fields to -1 so that they cannot
    // pass for a real date.
    const __time64_t bad = -5;
    EXPECT_EQ(_localtime64_s(&tm, &bad), EINVAL);
    EXPECT_EQ(tm.tm_year, -1);
    EXPECT_EQ(tm.tm_hour, -1);
    const __time64_t now = _time64(nullptr);
    EXPECT_EQ(_localtime64_s(&tm, &now), 0);
    SYSTEMTIME st;
    GetLocalTime(&st);
    // tm_year counts from 1900, while wYear holds the full year.
    EXPECT_EQ(tm.tm_year + 1900, st.wYear);
}

TEST(FileTime, RoundTripsThroughSystemTime)
{
    // The third field is the weekday, given as 0 although the date is a Thursday. The conversion
    // ignores it, and the way back works out 4 from the date.
    SYSTEMTIME st{2016, 8, 0, 18, 9, 57, 20, 5};
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 2016);
    EXPECT_EQ(back.wDay, 18);
    EXPECT_EQ(back.wDayOfWeek, 4); // a Thursday
    EXPECT_EQ(back.wSecond, 20);
    EXPECT_EQ(back.wMilliseconds, 5);
}

TEST(OutputDebugString, WritesTheTextUnchangedToStandardError)
{
    // Capturing has to start before the call. The wide text is expected as UTF-8, with the tab and
    // the line end kept and nothing added.
    testing::internal::CaptureStderr();
    OutputDebugStringW(L"clean \x7f13\x5b58\tdone\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "clean \xe7\xbc\x93\xe5\xad\x98\tdone\n");
}

TEST(OutputDebugString, AListenerTakesEachTextWhileItsWriterWaits)
{
    TempDir dir;
    DebugListener listener(dir.file("debug.sock"));
    listener.HoldAt("held");
    std::atomic<bool> written{false};
    std::thread writer([&] {
        OutputDebugStringW(L"before \x7f13\x5b58\n");
        OutputDebugStringW(L"held here\n");
        written = true;
    });
    // The writer stands in its held text: the listener has it, the call has not returned.
    for (int i = 0; i < 1000 && !listener.Holding(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(listener.Holding());
    EXPECT_FALSE(written);
    // Another thread's texts go on meanwhile, on a connection of its own.
    std::thread other([] { OutputDebugStringW(L"other\n"); });
    other.join();
    EXPECT_FALSE(written);
    listener.Release();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(listener.Texts(), "before \xe7\xbc\x93\xe5\xad\x98\nheld here\nother\n");
}

TEST(OutputDebugString, AListenerThatIsNotThereChangesNothing)
{
    TempDir dir;
    setenv("MORVANE_DEBUG_LISTENER", dir.file("nobody.sock").c_str(), 1);
    testing::internal::CaptureStderr();
    std::thread writer([] { OutputDebugStringW(L"alone\n"); });
    writer.join();
    unsetenv("MORVANE_DEBUG_LISTENER");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "alone\n");
}

} // namespace
