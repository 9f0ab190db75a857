/*
 * Starts a helper executable and checks what reaches it, using a report the helper writes to the
 * path in its first argument. runToEnd launches through CreateProcessW and waits, and readReport
 * then splits the finished file, so a report is read after its writer has exited. The other tests
 * call SplitCommandLine and GetModuleFileNameW in the test process itself.
 */
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kChild = MORVANE_CORE_CHILD;

struct ChildReport {
    std::string line;
    std::string environment;
    std::string argv;
};

// Expects at least two newlines. The last field drops one closing byte: with the second newline at
// 10 in a 20-byte file, argv is the 8 bytes from 11 to 18.
ChildReport readReport(const std::string& path)
{
    const std::string all = ReadBytes(path);
    ChildReport r;
    const size_t a = all.find('\n');
    const size_t b = all.find('\n', a + 1);
    r.line = all.substr(0, a);
    r.environment = all.substr(a + 1, b - a - 1);
    r.argv = all.substr(b + 1, all.size() - b - 2);
    return r;
}

DWORD runToEnd(const wchar_t* application, std::wstring* commandLine)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(application, commandLine ? commandLine->data() : nullptr, nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &si, &pi))
        return GetLastError() | 0x10000;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    return code;
}

TEST(CreateProcess, TheRawCommandLineReachesTheChildUnchanged)
{
    TempDir dir;
    const std::wstring child = Utf8ToWide(kChild);
    // The path with blanks stands outside quotes, so argv breaks it into three pieces while the
    // raw line must still match character for character.
    std::wstring line = L"\"" + child + L"\" " + dir.wide("out") + L" -d C:\\Program Files\\x y.exe \"quoted\"";
    EXPECT_EQ(runToEnd(child.c_str(), &line), 7u);
    const ChildReport r = readReport(dir.file("out"));
    EXPECT_EQ(r.line, WideToUtf8(line));
    EXPECT_EQ(r.environment, "clean");
    EXPECT_EQ(r.argv, "[-d][C:\\Program][Files\\x][y.exe][quoted]");
}

TEST(CreateProcess, WithoutCommandLineTheApplicationNameIsTheLine)
{
    TempDir dir;
    // The child's only argument would be missing, so it exits with 2 without writing.
    EXPECT_EQ(runToEnd(Utf8ToWide(kChild).c_str(), nullptr), 2u);
    EXPECT_EQ(runToEnd(dir.wide("missing").c_str(), nullptr), ERROR_FILE_NOT_FOUND | 0x10000u);
    EXPECT_EQ(runToEnd(dir.wide("none/missing").c_str(), nullptr), ERROR_PATH_NOT_FOUND | 0x10000u);
}

TEST(GetCommandLine, RebuiltFromArgvTheWindowsWay)
{
    TempDir dir;
    const std::string out = dir.file("out");
    std::vector<std::string> args = {kChild, out, "a b", "-u", ""};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Just the terminator: the child starts with an empty environment, so the line it reports
    // cannot come from a variable.
    std::vector<char*> envp{nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kChild.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    // The program name is quoted even without blanks. Other arguments get quotes when they hold a
    // blank or are empty.
    EXPECT_EQ(readReport(out).line, "\"" + kChild + "\" " + out + " \"a b\" -u \"\"");
}

TEST(SplitCommandLine, WindowsQuotingRules)
{
    const std::vector<std::wstring> expected = {L"C:\\a b\\x.exe", L"-d", L"say \"hi\"", L"back\\\\slash\\"};
    // Two blanks separate like one, \" gives a literal quote, and backslashes not followed by a
    // quote stay as they are.
    EXPECT_EQ(SplitCommandLine(L"\"C:\\a b\\x.exe\"  -d \"say \\\"hi\\\"\" back\\\\slash\\"), expected);
}

TEST(GetModuleFileName, TheRunningExecutableWithBufferRules)
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    ASSERT_GT(n, 0);
    const std::wstring expected = Utf8ToWide(std::string(exe, static_cast<size_t>(n)));
    wchar_t buffer[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), expected.size());
    EXPECT_EQ(buffer, expected);
    // Room for 5 means 4 characters and the terminator; the return value is then the buffer size,
    // not the copied length.
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(buffer), expected.substr(0, 4));
}

} // namespace
