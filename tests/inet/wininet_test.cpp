#include "platform/inet/wininet.h"
#include "platform/core/errors.h"
#include "tests/inet/http_test_server.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class WinInet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loopback traffic never goes through a proxy the machine may have configured.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        session = InternetOpenW(L"MorvaneTest/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        ASSERT_NE(session, nullptr);
    }
    // Also proves that the session handle is still valid at the end, so a test must not close it
    // itself.
    void TearDown() override { EXPECT_TRUE(InternetCloseHandle(session)); }

    std::string ReadBody(HINTERNET request)
    {
        std::string body;
        char buffer[1024];
        DWORD read = 0;
        // A failed read ends the loop just as the end of the body does, so it shows up in the
        // caller's comparison as a body that is too short.
        while (InternetReadFile(request, buffer, sizeof buffer, &read) && read > 0)
            body.append(buffer, read);
        return body;
    }

    HttpTestServer server;
    HINTERNET session = nullptr;
};

TEST_F(WinInet, StatusCodesAndBodies)
{
    struct Case {
        std::string path;
        DWORD status;
        std::string body;
    };
    // 1023, 1024 and 1025 lie around the 1024-byte buffer of ReadBody, where an off-by-one would
    // show; "/body/0" must end on the very first read.
    const Case cases[] = {
        {"/status/200", 200, "status 200"}, {"/status/404", 404, "status 404"},
        {"/status/500", 500, "status 500"}, {"/body/0", 200, ""},
        {"/body/20", 200, PatternBody(20)}, {"/body/1023", 200, PatternBody(1023)},
        {"/body/1024", 200, PatternBody(1024)}, {"/body/1025", 200, PatternBody(1025)},
        {"/body/100000", 200, PatternBody(100000)},
    };
    for (const Case& c : cases) {
        HINTERNET request = InternetOpenUrlW(session, server.Url(c.path).c_str(), nullptr, 0,
                                             INTERNET_FLAG_TRANSFER_ASCII, 1);
        ASSERT_NE(request, nullptr) << c.path << " error " << GetLastError();
        DWORD status = 0, size = sizeof status;
        // With the NUMBER flag the status is written as a DWORD; the query without it below yields
        // the same status as text.
        ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
        EXPECT_EQ(status, c.status) << c.path;
        wchar_t text[16];
        // The previous call used size as its output too, so it must be set to the buffer's
        // capacity in bytes again.
        size = sizeof text;
        ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
        EXPECT_EQ(std::wstring(text), std::to_wstring(c.status));
        // On success the size is in bytes and leaves out the terminator: "404" gives 3 *
        // sizeof(wchar_t).
        EXPECT_EQ(size, std::to_wstring(c.status).size() * sizeof(wchar_t));
        EXPECT_EQ(ReadBody(request), c.body) << c.path;
        EXPECT_TRUE(InternetCloseHandle(request));
    }
}

TEST_F(WinInet, ReadFillsTheBufferUnlessTheBodyEnds)
{
    HINTERNET request = InternetOpenUrlW(session, server.Url("/body/2500").c_str(), nullptr, 0, 0, 1);
    ASSERT_NE(request, nullptr);
    char buffer[1024];
    DWORD read = 0;
    // 2500 = 1024 + 1024 + 452. The fourth read still succeeds but delivers 0 bytes, which is how
    // the end of the body is told apart from an error.
    const DWORD expected[] = {1024, 1024, 452, 0};
    for (DWORD want : expected) {
        ASSERT_TRUE(InternetReadFile(request, buffer, sizeof buffer, &read));
        EXPECT_EQ(read, want);
    }
    InternetCloseHandle(request);
}

TEST_F(WinInet, SendsAgentAndExtraHeaders)
{
    // The length -1 means the header text is null-terminated. The line without a colon must
    // neither make the open fail nor keep X-Test from being sent.
    HINTERNET request = InternetOpenUrlW(session, server.Url("/headers").c_str(), L"X-Test: yes\r\nBroken line\r\n",
                                         static_cast<DWORD>(-1), 0, 1);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ReadBody(request), "MorvaneTest/1.0|yes");
    // Room for one character and the terminator, too little for "text/plain".
    wchar_t small[2];
    DWORD size = sizeof small;
    EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_CONTENT_TYPE, small, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // On this failure the size is what the buffer needs, terminator included: 11 *
    // sizeof(wchar_t), one character more than a successful query would report.
    EXPECT_EQ(size, (std::wstring(L"text/plain").size() + 1) * sizeof(wchar_t));
    size = sizeof small;
    // A header absent from the response has its own error, even though the buffer is just as small
    // as before.
    EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_LOCATION, small, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
    InternetCloseHandle(request);
}

TEST_F(WinInet, FailuresGiveTheirErrors)
{
    struct Case {
        std::wstring url;
        DWORD error;
    };
    std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/";
    const Case cases[] = {
        {std::wstring(refused.begin(), refused.end()), ERROR_INTERNET_CANNOT_CONNECT},
        {L"not a url", ERROR_INTERNET_INVALID_URL},
        {L"ftp://127.0.0.1/x", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {L"http:///nohost", ERROR_INTERNET_INVALID_URL},
    };
    for (const Case& c : cases) {
        // Clears the code left by the previous case, so that a call which sets no error cannot
        // pass on a stale one.
        SetLastError(0);
        EXPECT_EQ(InternetOpenUrlW(session, c.url.c_str(), nullptr, 0, 0, 1), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(WinInet, ServerThatNeverAnswersTimesOut)
{
    SilentServer silent;
    DWORD timeout = 1000;
    // The timeouts are set on the session, and the request opened from it below must follow them.
    ASSERT_TRUE(InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    ASSERT_TRUE(InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout));
    DWORD value = 0, size = sizeof value;
    ASSERT_TRUE(InternetQueryOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &value, &size));
    EXPECT_EQ(value, 1000u);
    std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    // The open itself waits for the response, so the timeout shows here as a null handle and not
    // in a later read.
    EXPECT_EQ(InternetOpenUrlW(session, std::wstring(url.begin(), url.end()).c_str(), nullptr, 0, 0, 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
}

TEST_F(WinInet, HandlesAreChecked)
{
    // The address of a local int was never handed out as a handle, so the call must reject it
    // instead of using what it points to.
    int notAHandle = 0;
    EXPECT_FALSE(InternetCloseHandle(&notAHandle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD read = 0;
    char buffer[4];
    EXPECT_FALSE(InternetReadFile(session, buffer, sizeof buffer, &read)); // a session is not a request
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    // Asking for a named proxy without giving a name must fail at once, not fall back to direct
    // access.
    EXPECT_EQ(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PROXY, nullptr, nullptr, 0), nullptr);
    DWORD timeout = 5;
    EXPECT_FALSE(InternetSetOptionW(session, 9999, &timeout, sizeof timeout));
}

TEST_F(WinInet, ClosingTheSessionFromAnotherThreadStopsABlockedRead)
{
    StreamingServer slow(StreamingServer::Mode::Trickle);
    HINTERNET own = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(own, nullptr);
    HINTERNET request = InternetOpenUrlW(own, slow.Url().c_str(), nullptr, 0, 0, 1);
    ASSERT_NE(request, nullptr);
    std::thread watchdog([&] {
        while (slow.BytesSent() < 2) // the read below is under way
            std::this_thread::yield();
        EXPECT_TRUE(InternetCloseHandle(own));
    });
    char buffer[100];
    DWORD read = 0;
    EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &read)); // 100 bytes would take 100 s
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    watchdog.join();
    EXPECT_FALSE(InternetCloseHandle(own)) << "a handle closed once is refused, never reused";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(InternetCloseHandle(request)); // the request stays its caller's to close
}

TEST_F(WinInet, DirectAccessAndExplicitProxy)
{
    HINTERNET direct = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(direct, nullptr);
    HINTERNET request = InternetOpenUrlW(direct, server.Url("/status/200").c_str(), nullptr, 0, 0, 1);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ReadBody(request), "status 200");
    InternetCloseHandle(request);
    InternetCloseHandle(direct);

    // Everything goes to the named proxy: here our own server, which then sees the full URL.
    std::string proxyName = "127.0.0.1:" + std::to_string(server.Port());
    HINTERNET proxied = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PROXY,
                                      std::wstring(proxyName.begin(), proxyName.end()).c_str(), nullptr, 0);
    ASSERT_NE(proxied, nullptr);
    // Nobody listens on the target port, so a direct connection would fail. Status 203 can only
    // come back if the request went to the proxy, whose handler answers by the path.
    std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/status/203";
    request = InternetOpenUrlW(proxied, std::wstring(refused.begin(), refused.end()).c_str(), nullptr, 0, 0, 1);
    ASSERT_NE(request, nullptr) << GetLastError();
    EXPECT_EQ(ReadBody(request), "status 203");
    InternetCloseHandle(request);
    InternetCloseHandle(proxied);
}

} // namespace
