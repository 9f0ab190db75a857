/*
 * Runs CInternetSession against a local HTTP server and checks both what it returns and what it
 * throws. Successful opens are read to the end through the returned file object, while failing
 * ones go through a helper that turns the thrown exception into its error code. The fixture keeps
 * loopback traffic away from proxies before a test creates its session, and each test closes or
 * destroys its files before the session goes.
 */
#include "platform/afx/exceptions.h"
#include "platform/afx/internet_session.h"
#include "platform/core/errors.h"
#include "tests/inet/http_test_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class InternetSession : public ::testing::Test {
protected:
    void SetUp() override { setenv("no_proxy", "127.0.0.1,localhost", 1); }

    // Opens url and returns the error code of the exception it throws (0 when none).
    static DWORD OpenError(CInternetSession& session, const std::wstring& url)
    {
        try {
            std::unique_ptr<CInternetFile> file(session.OpenURL(url.c_str()));
            return 0;
        } catch (CInternetException* e) {
            // The code is copied out first because e must not be used after Delete(), which is how
            // these exceptions, thrown as pointers, are released.
            DWORD error = e->m_dwError;
            wchar_t message[255];
            EXPECT_TRUE(e->GetErrorMessage(message, 255));
            EXPECT_NE(message[0], L'\0');
            e->Delete();
            return error;
        }
    }

    // The test framework builds a new fixture for each test, so each one gets its own server and
    // port.
    HttpTestServer server;
};

TEST_F(InternetSession, OpensAddressesAndReadsBodies)
{
    CInternetSession session;
    struct Case {
        std::string path;
        DWORD status;
        std::string body;
    };
    // HTTP errors such as 404 and 500 count as successful opens: the file comes back with its
    // status and body, and no exception is thrown.
    const Case cases[] = {
        {"/body/20", 200, PatternBody(20)},
        {"/body/1024", 200, PatternBody(1024)},
        {"/body/100000", 200, PatternBody(100000)},
        {"/status/404", 404, "status 404"},
        {"/status/500", 500, "status 500"},
    };
    for (const Case& c : cases) {
        // The cast to CHttpFile gives access to the status and header queries; it relies on the
        // URL being an http one.
        std::unique_ptr<CHttpFile> file(static_cast<CHttpFile*>(session.OpenURL(server.Url(c.path).c_str(), 1,
                                                                                 INTERNET_FLAG_TRANSFER_ASCII)));
        ASSERT_NE(file, nullptr);
        DWORD status = 0;
        ASSERT_TRUE(file->QueryInfoStatusCode(status));
        EXPECT_EQ(status, c.status);
        CString type;
        EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type));
        EXPECT_EQ(type, L"text/plain");
        std::string body;
        char buffer[1024];
        // A read of 0 bytes marks the end of the body, so longer bodies are collected over several
        // rounds.
        while (UINT read = file->Read(buffer, sizeof buffer))
            body.append(buffer, read);
        EXPECT_EQ(body, c.body) << c.path;
        file->Close();
    }
}

TEST_F(InternetSession, FailuresThrowInternetExceptions)
{
    CInternetSession session;
    std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/";
    EXPECT_EQ(OpenError(session, std::wstring(refused.begin(), refused.end())),
              static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    EXPECT_EQ(OpenError(session, L"nonsense"), static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));

    SilentServer silent;
    // Set before the open so that the wait for the silent server ends after a second instead of
    // lasting for the default timeout.
    ASSERT_TRUE(session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 1000));
    ASSERT_TRUE(session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 1000));
    std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    EXPECT_EQ(OpenError(session, std::wstring(url.begin(), url.end())), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
}

TEST_F(InternetSession, ClosedObjectsThrowInsteadOfCrashing)
{
    CInternetSession session;
    std::unique_ptr<CInternetFile> file(session.OpenURL(server.Url("/body/10").c_str()));
    file->Close();
    char buffer[8];
    // The inner catch releases the exception object and throws an int in its place; expecting the
    // pointer type directly would leave the object undeleted.
    EXPECT_THROW(
        {
            try {
                file->Read(buffer, sizeof buffer);
            } catch (CInternetException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    session.Close();
    EXPECT_EQ(OpenError(session, server.Url("/body/10")), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
