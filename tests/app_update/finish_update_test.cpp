/*
 * Tests the update-finishing role from outside, by starting the probe executable as a child
 * process in a temporary home. The probe copies itself over the target named on its "-d" line,
 * logs the outcome and starts the copy, which writes its own raw line to a marker file. Each test
 * compares the exit code, the target's bytes, the UTF-16 log or the marker. The started copy is a
 * separate process that nobody waits for, so the success test polls for its marker.
 */
#include "platform/core/cstring.h"
#include "platform/core/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <glib.h>
#include <sys/stat.h>
#include <thread>

namespace {

class FinishUpdateRole : public ::testing::Test {
protected:
    TempDir home;
    void SetUp() override
    {
        std::filesystem::create_directories(home.file("data/Zelqomorvane/morvane/res"));
        std::filesystem::create_directories(home.file("my games"));
    }
    std::string logFile() const { return home.file("data/Zelqomorvane/morvane/res/update.log"); }
    std::string marker() const { return home.file("started"); }

    // Runs the probe with this raw command line in the throw-away HOME; its exit code.
    DWORD run(const std::string& rawLine)
    {
        // The block is a run of "NAME=value" strings, each closed by a zero byte, with one more
        // zero byte to end it. It replaces the parent's environment altogether, so PATH has to be
        // listed too.
        std::string env;
        for (const std::string& v : {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.file("data"),
                                     "XDG_CONFIG_HOME=" + home.file("config"), "XDG_CACHE_HOME=" + home.file("cache"),
                                     "FINISH_UPDATE_STARTED=" + marker(), std::string("PATH=/usr/bin:/bin")})
            env += v + '\0';
        env += '\0';
        std::wstring line = Utf8ToWide(rawLine);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant. No program name is put in front: the child's raw line starts directly
        // with "-d".
        if (!CreateProcessW(Utf8ToWide(FINISH_UPDATE_PROBE).c_str(), line.data(), nullptr, nullptr, FALSE, 0, env.data(),
                            nullptr, &si, &pi))
            return 0xFFFF;
        // Before the process ends, GetExitCodeProcess would only report that it is still running.
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return code;
    }

    // The log's lines, decoded from UTF-16LE; hasMark tells whether it starts with a byte-order mark.
    std::vector<std::string> logLines(bool& hasMark) const
    {
        const std::string bytes = ReadBytes(logFile());
        hasMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
        // CR and LF take two bytes each in UTF-16LE. The length 4 is given because the literal
        // contains zero bytes. An empty log passes.
        EXPECT_TRUE(bytes.empty() || bytes.ends_with(std::string("\r\0\n\0", 4))) << "the log ends with a whole line";
        std::vector<std::string> lines;
        for (const std::wstring& line : ReadUtf16Lines(logFile()))
            lines.push_back(WideToUtf8(line));
        return lines;
    }

    static std::string message(const std::string& line)
    {
        // Whatever precedes the module tag is cut off and not compared. A line without the tag
        // comes back marked as malformed, so the comparison fails and shows it in full.
        const std::string module = " : \tUpdateModule\t";
        const size_t at = line.find(module);
        return at == std::string::npos ? "<malformed: " + line + ">" : line.substr(at + module.size());
    }
};

TEST_F(FinishUpdateRole, ReplacesTheTargetLogsAndStartsIt)
{
    const std::string target = home.file("my games/Roviza Mx");
    WriteBytes(target, "the old client");
    // The probe returns 3 whenever FinishUpdate comes back, so 0 means that the role ended the
    // process itself.
    EXPECT_EQ(run("-d " + target), 0u);

    const std::string installed = ReadBytes(target);
    EXPECT_EQ(installed, ReadBytes(FINISH_UPDATE_PROBE));
    struct stat st {};
    stat(target.c_str(), &st);
    // The old file was written as plain data, so the copy must be executable by its owner before
    // it can be started.
    EXPECT_TRUE(st.st_mode & S_IXUSR);

    bool mark = true;
    const auto lines = logLines(mark);
    EXPECT_FALSE(mark);
    ASSERT_EQ(lines.size(), 3u);
    gchar* md5 = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(installed.data()), installed.size());
    EXPECT_EQ(message(lines[0]), std::string("Finish download,current file md5=") + md5);
    g_free(md5);
    EXPECT_EQ(message(lines[1]), "Update success.Current Version:" PROJECT_VERSION_TEXT);
    EXPECT_EQ(message(lines[2]), "=====================");

    // The replaced executable was started with its path as the whole raw line.
    for (int i = 0; i < 500 && ReadBytes(marker()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadBytes(marker()), target);
}

TEST_F(FinishUpdateRole, AQuotedPathFailsAndTheRoleReturns)
{
    const std::string target = home.file("my games/Roviza Mx");
    WriteBytes(target, "the old client");
    // The quotes are taken as part of the path, so the copy fails, the old client stays intact and
    // the role returns.
    EXPECT_EQ(run("-d \"" + target + "\""), 3u);
    EXPECT_EQ(ReadBytes(target), "the old client");
    bool mark = true;
    const auto lines = logLines(mark);
    ASSERT_EQ(lines.size(), 2u);
    // Quotes are not allowed in Windows file names: ERROR_INVALID_NAME.
    EXPECT_EQ(message(lines[0]), "Update failure.Error Code:123");
    EXPECT_EQ(message(lines[1]), "=====================");
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

TEST_F(FinishUpdateRole, AMissingFolderIsReportedWithItsCode)
{
    // The 3 here is the probe's exit code after a failed role; the 3 in the log is the Windows
    // error for a path that was not found. They match only by chance.
    EXPECT_EQ(run("-d " + home.file("nowhere/Roviza Mx")), 3u);
    bool mark = true;
    const auto lines = logLines(mark);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(message(lines[0]), "Update failure.Error Code:3");
}

} // namespace
