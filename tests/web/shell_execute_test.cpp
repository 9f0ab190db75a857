// ShellExecuteW against a stub browser and a stub viewer registered for the test in a
// throw-away HOME: each records the address it was started with.
#include "platform/shell/shell_execute.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/core/cstring.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

namespace {

// Filled once by StubDesktop::SetUp; the script, log and document paths are all built from it, so
// it is empty until the environment has run.
std::string g_home;

void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    WriteBytes(path, text);
    // Sets the mode explicitly, independent of the umask; the stub scripts need 0755 to be
    // started.
    chmod(path.c_str(), mode);
}

// A throw-away HOME with the two stubs as the desktop's default handlers, set up before any
// test (and so before GIO first reads the folders).
class StubDesktop : public ::testing::Environment {
public:
    void SetUp() override
    {
        const ThrowawayHome& home = ThrowawayHome::Get();
        g_home = home.Root();
        const std::string applications = home.DataHome() + "/applications";
        // The folders have to exist before the scripts, desktop entries and handler list are
        // written into them.
        for (const std::string& dir : {applications, home.CacheHome(), g_home + "/bin"})
            std::filesystem::create_directories(dir);
        // Each script appends its first argument as one line to <home>/browser.log or
        // <home>/viewer.log. The %u in the desktop entry is what passes the address or document as
        // that argument.
        for (const char* stub : {"browser", "viewer"}) {
            std::string script = g_home + "/bin/stub-" + stub;
            WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + g_home + "/" + stub + ".log'\n", 0755);
            WriteFile(applications + "/stub-" + stub + ".desktop",
                      std::string("[Desktop Entry]\nType=Application\nName=Stub ") + stub + "\nExec=" + script +
                          " %u\nNoDisplay=true\n");
        }
        WriteFile(home.ConfigHome() + "/mimeapps.list",
                  "[Default Applications]\n"
                  "x-scheme-handler/http=stub-browser.desktop\n"
                  "x-scheme-handler/https=stub-browser.desktop\n"
                  "text/plain=stub-viewer.desktop\n");
    }
};
// The initialiser registers the environment before main starts the tests. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StubDesktop);

// What a stub recorded, once it has run (it is started asynchronously).
std::string WaitForLog(const char* stub)
{
    std::string path = g_home + "/" + stub + ".log";
    // Up to 100 rounds of 100 ms, about ten seconds, ending as soon as the log has content. A stub
    // that never ran gives an empty string, which fails the caller's search.
    for (int i = 0; i < 100; ++i) {
        std::string text = ReadBytes(path);
        if (!text.empty())
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// ShellExecuteW returns a number dressed up as a handle: above 32 means success, anything else is
// an error code.
INT_PTR Code(HINSTANCE result)
{
    return reinterpret_cast<INT_PTR>(result);
}

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stubs append, so an address left by an earlier test could pass for a new one. A log
        // that does not exist yet is no problem, as the result of unlink is ignored.
        unlink((g_home + "/browser.log").c_str());
        unlink((g_home + "/viewer.log").c_str());
    }
};

TEST_F(ShellExecuteTest, InternetExplorerOpensWebAddressesInTheDefaultBrowser)
{
    // Covers the bare program name, the name in other letter case, and a full path with no verb at
    // all.
    struct Case {
        const wchar_t* file;
        const wchar_t* verb;
        const wchar_t* address;
    } cases[] = {
        {L"iexplore.exe", L"Open", L"http://127.0.0.1:18080/blank_target.html"},
        {L"IEXPLORE.EXE", L"open", L"https://127.0.0.1/secure?x=1"},
        {L"C:\\Program Files\\Internet Explorer\\iexplore.exe", nullptr, L"http://127.0.0.1/a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.address));
        // Empties the logs between cases too, since each address is expected at the very start of
        // the log.
        SetUp();
        EXPECT_GT(Code(ShellExecuteW(nullptr, c.verb, c.file, c.address, nullptr, 1)), 32);
        std::string expected = WideToUtf8(c.address);
        std::string logged = WaitForLog("browser");
        EXPECT_NE(logged.find("127.0.0.1"), std::string::npos) << logged;
        EXPECT_EQ(logged.find(expected.substr(0, expected.find(' '))), 0u) << logged;
    }
}

TEST_F(ShellExecuteTest, InternetExplorerRefusesEverythingButWebAddresses)
{
    std::string secret = g_home + "/secret.txt";
    // The file really exists, so the refusal cannot come from a missing target.
    WriteFile(secret, "not for pages\n");
    std::wstring fileUri = Utf8ToWide("file://" + secret);
    for (const wchar_t* address : {fileUri.c_str(), L"javascript:alert(1)", L"/etc/passwd", L"mailto:a@b.c", L""}) {
        SCOPED_TRACE(WideToUtf8(address));
        EXPECT_EQ(Code(ShellExecuteW(nullptr, L"Open", L"iexplore.exe", address, nullptr, 1)), SE_ERR_ACCESSDENIED);
    }
    // The address is acceptable here and only the verb is wrong, which has its own error code.
    EXPECT_EQ(Code(ShellExecuteW(nullptr, L"print", L"iexplore.exe", L"http://127.0.0.1/", nullptr, 1)),
              SE_ERR_NOASSOC);
    // A launch that should not happen gives nothing to wait for, so a fixed pause lets a wrongly
    // started stub write its log first.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(ReadBytes(g_home + "/browser.log"), "");
    EXPECT_EQ(ReadBytes(g_home + "/viewer.log"), "");
}

TEST_F(ShellExecuteTest, DocumentsOpenWithTheirApplication)
{
    std::string document = g_home + "/notes.txt";
    WriteFile(document, "hello\n");
    EXPECT_GT(Code(ShellExecuteW(nullptr, L"open", Utf8ToWide(document).c_str(), nullptr, nullptr, 1)), 32);
    std::string logged = WaitForLog("viewer");
    EXPECT_NE(logged.find(document), std::string::npos) << logged; // the path or its file:// address

    EXPECT_EQ(Code(ShellExecuteW(nullptr, L"open", Utf8ToWide(g_home + "/missing.txt").c_str(), nullptr, nullptr, 1)),
              SE_ERR_FNF);
    // The script exists and is executable, so this refusal is distinct from the missing file
    // above.
    EXPECT_EQ(Code(ShellExecuteW(nullptr, L"open", Utf8ToWide(g_home + "/bin/stub-viewer").c_str(), nullptr, nullptr,
                                 1)),
              SE_ERR_ACCESSDENIED)
        << "programs are not run through the shell";
}

} // namespace
