// A program entered through the class library gets its raw command line in its environment
// alone: its arguments (a game address with its token, say) are not in its argv, which every
// local user can read, while GetCommandLineW gives it the whole line.
#include "platform/core/cstring.h"
#include "platform/core/handles.h"
#include "platform/core/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassLibraryProgram, ItsArgumentsTravelOnlyWhereTheSameUserCanRead)
{
    TempDir dir;
    const std::wstring child = Utf8ToWide(MORVANE_COMMAND_LINE_CHILD);
    std::wstring line = L"\"" + child + L"\" " + dir.wide("report") +
                        L" -frameWnd=1074003968 -gameurl=http://127.0.0.1:18080/play_gamecode?token=s3cret";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(child.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string report = ReadBytes(dir.file("report"));
    const size_t end = report.find('\n');
    ASSERT_NE(end, std::string::npos) << "the child wrote no report";
    EXPECT_EQ(report.substr(0, end), WideToUtf8(line)) << "GetCommandLineW gives the whole raw line";
    const std::string shown = report.substr(end + 1);
    EXPECT_EQ(shown, std::string(MORVANE_COMMAND_LINE_CHILD) + "|\n") << "argv holds the program alone";
    EXPECT_EQ(shown.find("s3cret"), std::string::npos);
}

}  // namespace
