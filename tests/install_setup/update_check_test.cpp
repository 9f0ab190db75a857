#include "install/settings.h"
#include "install/update_check.h"
#include "platform/core/process.h"
#include "platform/core/version.h"
#include "tests/inet/http_test_server.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = &ThrowawayHome::Get();
        // Keeps a proxy set in the environment from taking the requests meant for the local test
        // server.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        clientRes = home->DataHome() + "/Zelqomorvane/morvane/res";
        fs::create_directories(clientRes);
        log = clientRes + "/update.log";
        fs::remove(log);
    }
    const ThrowawayHome* home = nullptr;
    std::string clientRes;
    std::string log;
};

TEST_F(UpdateCheck, LogsTheVersionQueryAddress)
{
    PrepareUpdateCheck();
    std::vector<std::wstring> lines = ReadUtf16Lines(log);
    ASSERT_EQ(lines.size(), 1u);
    WCHAR self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring expected = L"\tUpdateModule\t" + Utf8ToWide(MORVANE_UPDATE_HOST) +
                            L"/getClientVersion.php?p=9211&g=morvane&v=" + GetFileVersionString(self).GetString();
    // Guards the subtraction below: on a shorter line the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(lines[0].size(), expected.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - expected.size()), expected);
}

TEST_F(UpdateCheck, TrimsOnlyALogBeyondTenMebibytes)
{
    struct Case {
        size_t size;
        size_t linesAfter;
    };
    // 10 * 1024 * 1024 is 10485760: a log of that size is kept, one byte more is trimmed. A
    // linesAfter of 0 only selects the size check; lines are not counted there.
    for (Case c : {Case{10485761, 1}, Case{10485760, 0}}) {
        fs::remove(log);
        std::ofstream(log, std::ios::binary) << std::string(c.size, 'a');
        PrepareUpdateCheck();
        if (c.linesAfter == 1) {
            EXPECT_EQ(ReadUtf16Lines(log).size(), 1u);
            EXPECT_LT(fs::file_size(log), 1000u);
        } else {
            EXPECT_GT(fs::file_size(log), c.size); // kept, and the line appended
        }
    }
}

TEST_F(UpdateCheck, RemovesLeftoverTemporaryExecutable)
{
    std::string cache = home->DataHome() + "/cache";
    fs::create_directories(cache);
    std::ofstream(cache + "/Zelqomorvanetmp.exe") << "old update";
    PrepareUpdateCheck();
    EXPECT_FALSE(fs::exists(cache + "/Zelqomorvanetmp.exe"));
    EXPECT_TRUE(fs::is_directory(cache));
}

TEST_F(UpdateCheck, FetchGivesBodiesAndEmptyOnFailure)
{
    HttpTestServer server;
    struct Case {
        std::string path;
        std::string body;
    };
    const Case cases[] = {
        {"/body/20", PatternBody(20)},     {"/body/0", ""},
        {"/body/1023", PatternBody(1023)}, {"/body/1024", PatternBody(1024)},
        {"/body/1025", PatternBody(1025)}, {"/body/65536", PatternBody(65536)},
        {"/body/65537", ""}, // longer than any answer can be: a failure
        {"/status/200", "status 200"},     {"/status/404", ""},
        {"/status/500", ""},               {"/status/399", "status 399"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideToUtf8(FetchUrlText(server.Url(c.path).c_str()).GetString()), c.body) << c.path;
    std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/";
    EXPECT_TRUE(FetchUrlText(Utf8ToWide(refused).c_str()).IsEmpty());
    EXPECT_TRUE(FetchUrlText(L"not an address").IsEmpty());
}

TEST_F(UpdateCheck, FetchGivesUpOnAnswersThatNeverEnd)
{
    // A 300 MiB body is not read to its end, and a server that sends one byte a second is not
    // waited for until it has sent its 100 bytes: both are failures.
    {
        StreamingServer huge(StreamingServer::Mode::Endless);
        EXPECT_TRUE(FetchUrlText(huge.Url().c_str()).IsEmpty());
        EXPECT_LT(huge.BytesSent(), size_t(64) << 20) << "the body was read far past the limit";
    }
    {
        StreamingServer slow(StreamingServer::Mode::Trickle);
        EXPECT_TRUE(FetchUrlText(slow.Url().c_str()).IsEmpty());
        EXPECT_LT(slow.BytesSent(), 100u) << "the whole trickled body was waited for";
    }
    // The next fetch works as before.
    HttpTestServer server;
    EXPECT_EQ(WideToUtf8(FetchUrlText(server.Url("/body/20").c_str()).GetString()), PatternBody(20));
}

} // namespace
