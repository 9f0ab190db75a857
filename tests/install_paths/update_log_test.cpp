/*
 * Checks the update log down to its bytes: how a line is laid out, how it is encoded and appended,
 * and when it is lost. The fixture gives each test an empty res folder, so the file holds only the
 * lines of that test. Formatting is tested apart from writing, with fixed times, because written
 * lines carry the current time.
 */
#include "install/settings.h"
#include "install/update_log.h"
#include "platform/core/files.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

namespace {

// The client directory below the throw-away HOME, which every test of this program shares.
std::string InstallDir()
{
    return ThrowawayHome::Get().ClientInstallDir();
}

class UpdateLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(InstallDir());
        std::filesystem::create_directories(InstallDir() + "/res");
    }
    static std::string logFile() { return InstallDir() + "/res/update.log"; }
    static std::string utf16(const std::u16string& text)
    {
        std::string bytes;
        for (char16_t unit : text) {
            // Low byte first, so \x6e38 becomes the bytes 0x38 0x6E.
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    }
};

TEST_F(UpdateLog, LinesAreUtf16WithoutMarkAndEndWithCrLf)
{
    EXPECT_EQ(WriteUpdateLog(L"first\tline \x6e38"), 0);
    EXPECT_EQ(WriteUpdateLog(L"====================="), 0);
    const std::string bytes = ReadBytes(logFile());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], '2'); // the year's first digit, not a byte-order mark
    EXPECT_EQ(bytes[1], '\0');
    const std::string first = utf16(u" : \tUpdateModule\tfirst\tline \x6e38\r\n");
    const size_t end = bytes.find(first);
    ASSERT_NE(end, std::string::npos);
    // The 19 characters of date and time take 38 bytes in UTF-16.
    EXPECT_EQ(end, 19u * 2); // "yyyy-mm-dd hh:mm:ss" before it
    const std::string second = bytes.substr(end + first.size());
    // The second line begins right after the first one's CRLF; its time is skipped because it
    // varies from run to run.
    EXPECT_EQ(second.substr(19 * 2), utf16(u" : \tUpdateModule\t=====================\r\n"));
}

TEST(UpdateLogLine, NumbersArePaddedWithBlanks)
{
    struct tm t {};
    t.tm_year = 2024 - 1900;
    // tm_mon counts from 0, so 2 is printed as month 3, and tm_year counts from 1900.
    t.tm_mon = 2;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(FormatUpdateLogLine(&t, L"m"), L"2024- 3- 1  9: 5: 3 : \tUpdateModule\tm");
    t = {};
    t.tm_year = 2016 - 1900;
    t.tm_mon = 7;
    t.tm_mday = 18;
    t.tm_hour = 9;
    t.tm_min = 57;
    t.tm_sec = 20;
    // Line breaks inside the message are kept as they are.
    EXPECT_EQ(FormatUpdateLogLine(&t, L"a\r\nb"), L"2016- 8-18  9:57:20 : \tUpdateModule\ta\r\nb");
    // Without a time the line is still produced, with 0 for the date fields and -1 for the time
    // fields.
    EXPECT_EQ(FormatUpdateLogLine(nullptr, L"m"), L" 0- 0- 0 -1:-1:-1 : \tUpdateModule\tm");
}

TEST_F(UpdateLog, LostWhenTheFolderIsMissingOrAnotherWriterHoldsTheFile)
{
    std::filesystem::remove_all(InstallDir() + "/res");
    EXPECT_EQ(WriteUpdateLog(L"lost"), -1);
    EXPECT_FALSE(std::filesystem::exists(InstallDir() + "/res"));

    std::filesystem::create_directories(InstallDir() + "/res");
    // The file has to exist before the next open, since OPEN_EXISTING does not create one.
    ASSERT_EQ(WriteUpdateLog(L"kept"), 0);
    const std::string before = ReadBytes(logFile());
    // Share mode 0 shuts out other opens while this handle lives, so the log call below must give
    // up with -1 and leave the file alone.
    HANDLE other = CreateFileW(Utf8ToWide(logFile()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WriteUpdateLog(L"lost"), -1);
    CloseHandle(other);
    EXPECT_EQ(ReadBytes(logFile()), before); // neither appended nor truncated
}

} // namespace
