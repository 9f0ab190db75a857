/*
 * Checks the private-profile functions against real ini files in a temporary folder. The fixture
 * gives two routes to one file: write and bytes handle it raw, while get and the direct calls go
 * through the API by its wide path. Tests seed the file or let the API create it, then compare
 * either the value read or the exact bytes left behind. The last test has several threads write to
 * the same file.
 */
#include "platform/core/errors.h"
#include "platform/core/profile.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {

const std::string kDefaultSettings =
    "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\nautologin=0\r\n"
    "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n[Start]\r\nfirststart=1\r\n";

class ProfileTest : public ::testing::Test {
protected:
    TempDir dir;
    // The doubled slash and the plain path in bytes() and write() must lead to the same file.
    std::wstring file = dir.wide("res") + L"//systemset.ini";
    // Makes the folder but no ini file, so a test that does not call write() starts with the file
    // missing.
    void SetUp() override { mkdir(dir.file("res").c_str(), 0755); }
    std::string bytes() { return ReadBytes(dir.file("res/systemset.ini")); }
    void write(const std::string& content) { WriteBytes(dir.file("res/systemset.ini"), content); }
    // size is passed on as the buffer size, so it must not exceed 400. The result ends at the
    // first null character, which is why the tests that list names use their own buffer and the
    // returned length.
    std::wstring get(const wchar_t* section, const wchar_t* key, const wchar_t* def, DWORD size = 260, DWORD* count = nullptr)
    {
        wchar_t buffer[400];
        const DWORD n = GetPrivateProfileStringW(section, key, def, buffer, size, file.c_str());
        if (count)
            *count = n;
        return buffer;
    }
};

TEST_F(ProfileTest, ReadingFollowsTheWindowsRules)
{
    // Covers blanks around section, key and value, paired and unpaired quotes, an empty value, and
    // a second section whose name differs in case.
    write("; comment\r\n[ Setting ]\r\n  Start =  1001  \r\nquoted=\" a b \"\r\nsingle='x'\r\nhalf=\"open\r\nempty=\r\n"
          "[setting]\r\nstart=second\r\n");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* def;
        const wchar_t* expected;
    };
    // A pair of quotes is stripped but the blanks inside it stay; a lone opening quote is kept. An
    // empty value counts as found, so its default is not used.
    const Case cases[] = {
        {L"Setting", L"start", L"-1", L"1001"},
        {L"SETTING", L"START", L"-1", L"1001"}, // first of two same-named sections wins
        {L"Setting", L"quoted", L"", L" a b "},
        {L"Setting", L"single", L"", L"x"},
        {L"Setting", L"half", L"", L"\"open"},
        {L"Setting", L"empty", L"dflt", L""},
        {L"Setting", L"missing", L"-1", L"-1"},
        {L"Start", L"firststart", L"0", L"0"},
        {L"Start", L"firststart", L"0  ", L"0"}, // the default loses trailing blanks
        {L"Start", L"firststart", nullptr, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingFileOrFolderGivesTheDefault)
{
    EXPECT_EQ(get(L"Setting", L"start", L"-1"), L"-1");
    file = dir.wide("nofolder\\systemset.ini");
    EXPECT_EQ(get(L"Start", L"firststart", L"0"), L"0");
    EXPECT_EQ(GetPrivateProfileIntW(L"Start", L"firststart", 0, file.c_str()), 0u);
}

TEST_F(ProfileTest, ValuesAreCutToTheBuffer)
{
    const std::wstring longValue(300, L'v');
    ASSERT_TRUE(WritePrivateProfileStringW(L"Setting", L"long", longValue.c_str(), file.c_str()));
    DWORD count = 0;
    // Size 260 leaves 259 characters plus the terminator, and the count leaves the terminator out.
    // Size 1 has room for the terminator alone.
    EXPECT_EQ(get(L"Setting", L"long", L"", 260, &count), longValue.substr(0, 259));
    EXPECT_EQ(count, 259u);
    EXPECT_EQ(get(L"Setting", L"long", L"", 1, &count), L"");
    EXPECT_EQ(count, 0u);
}

TEST_F(ProfileTest, WritesKeepEverythingElseByteForByte)
{
    write(kDefaultSettings);
    ASSERT_TRUE(WritePrivateProfileStringW(L"setting", L"Start", L"1001", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Start", L"FIRSTSTART", L"0", file.c_str()));
    std::string expected = kDefaultSettings;
    // A new key goes behind the last line of its section, ahead of [Start]. The existing autostart
    // must not be taken for Start.
    expected.replace(expected.find("fullscreen=F11\r\n"), 16, "fullscreen=F11\r\nStart=1001\r\n");
    // A replaced line takes the caller's spelling of the key, not the one in the file.
    expected.replace(expected.find("firststart=1"), 12, "FIRSTSTART=0");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(GetPrivateProfileIntW(L"Setting", L"start", -1, file.c_str()), 1001u);
}

TEST_F(ProfileTest, CreationDeletionAndLineEnds)
{
    ASSERT_TRUE(WritePrivateProfileStringW(L"Setting", L"start", L"1001", file.c_str()));
    EXPECT_EQ(bytes(), "[Setting]\r\nstart=1001\r\n");
    // One wide character is stored as its three UTF-8 bytes.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Start", L"firststart", L"\x4e2d", file.c_str()));
    EXPECT_EQ(bytes(), "[Setting]\r\nstart=1001\r\n[Start]\r\nfirststart=\xe4\xb8\xad\r\n");
    // A null value removes the key but leaves its section header; a null key, as in the next call,
    // removes the whole section.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Setting", L"start", nullptr, file.c_str()));
    EXPECT_EQ(bytes(), "[Setting]\r\n[Start]\r\nfirststart=\xe4\xb8\xad\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(L"start", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(bytes(), "[Setting]\r\n");

    write("[A]\nx=1"); // a file with LF ends and no final line end
    // Added lines follow the LF style of the file, and x=1 first gets the line end it lacked.
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"y", L"2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"B", L"z", L"3", file.c_str()));
    EXPECT_EQ(bytes(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

TEST_F(ProfileTest, AMissingFolderIsNotCreated)
{
    file = dir.wide("nofolder") + L"\\systemset.ini";
    EXPECT_FALSE(WritePrivateProfileStringW(L"Setting", L"start", L"1001", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    struct stat st {};
    EXPECT_NE(stat(dir.file("nofolder").c_str(), &st), 0);
}

TEST_F(ProfileTest, ListsSectionsAndKeys)
{
    write(kDefaultSettings);
    wchar_t buffer[64];
    const DWORD n = GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, 64, file.c_str());
    // The length is spelled out because the literal holds nulls: 5 + 8 + 6 = 19, counting one
    // terminator per name but not the extra null that closes the list.
    EXPECT_EQ(std::wstring(buffer, n), std::wstring(L"Info\0Setting\0Start\0", 19));
    const DWORD keys = GetPrivateProfileStringW(L"Info", nullptr, L"", buffer, 64, file.c_str());
    EXPECT_EQ(std::wstring(buffer, keys), std::wstring(L"code\0pwd\0rem\0", 13));
}

TEST_F(ProfileTest, ConcurrentWritersKeepEachOthersValues)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i) {
                const std::wstring key = L"k" + std::to_wstring(t) + L"_" + std::to_wstring(i);
                // Four threads add 25 distinct keys each. A writer that rewrote the file from an
                // outdated copy would drop a key of another thread, and the total would fall below
                // 100.
                WritePrivateProfileStringW(L"S", key.c_str(), L"v", file.c_str());
            }
        });
    for (auto& th : threads)
        th.join();
    // The names need 560 characters with their terminators (per thread 10 of 5 and 15 of 6), so
    // the list is not cut.
    wchar_t buffer[4096];
    const DWORD n = GetPrivateProfileStringW(L"S", nullptr, L"", buffer, 4096, file.c_str());
    int keys = 0;
    // One null per name, so counting nulls counts keys.
    for (DWORD i = 0; i < n; ++i)
        keys += buffer[i] == L'\0';
    EXPECT_EQ(keys, 100);
}

} // namespace
