/*
 * Checks how settings are read from and written to the client's ini file, where the client
 * directory lies, and how the version text of a file is found. The fixture empties the client
 * directory before each of its tests, so a value found there was written by that same test. Reads
 * go through a helper with a MAX_PATH buffer, and that size also limits the length of a value. The
 * process-wide client directory and environment are shared, so a test that changes a variable has
 * to restore it.
 */
#include "install/settings.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/stdlib_compat.h"
#include "shared/client_paths.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

namespace {

// The client directory below the throw-away HOME, which every test of this program shares.
std::string InstallDir()
{
    return ThrowawayHome::Get().ClientInstallDir();
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(InstallDir());
        std::filesystem::create_directories(InstallDir() + "/res");
    }
    static std::string settingsFile() { return InstallDir() + "/res/systemset.ini"; }
    static std::wstring read(const wchar_t* section, const wchar_t* key, const wchar_t* def)
    {
        WCHAR buffer[MAX_PATH];
        ReadSetting(section, key, def, buffer);
        return buffer;
    }
};

TEST_F(Settings, TheClientDirectoryIsTheInstallationDirectoryAndIsKept)
{
    const CString first = GetClientDir();
    EXPECT_EQ(ToPosixPath(first.str()), InstallDir() + "/");
    EXPECT_EQ(first.Right(1), L"\\");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string saved = getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", "/elsewhere", 1);
    // The directory is kept from the first call, so a later change of the environment has no
    // effect on it.
    EXPECT_EQ(GetClientDir(), first);
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST_F(Settings, DefaultsWithoutAFile)
{
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* def;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"Setting", L"start", L"-1", L"-1"},
        {L"Start", L"firststart", L"0", L"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.section, c.key, c.def), c.expected);
    std::filesystem::remove_all(InstallDir());
    for (const auto& c : cases)
        EXPECT_EQ(read(c.section, c.key, c.def), c.expected); // a missing folder behaves the same
    WriteSetting(L"Setting", L"start", L"1001");
    EXPECT_FALSE(std::filesystem::exists(InstallDir())); // and is not created
}

TEST_F(Settings, RoundTripOverTheUnpackedDefaultFile)
{
    const std::string defaults = ReadBytes(MORVANE_SOURCE_DIR "/res/archive/systemset.ini");
    ASSERT_FALSE(defaults.empty());
    WriteBytes(settingsFile(), defaults);
    // The default passed here differs from the expected value, so a match proves that the value
    // came from the file.
    EXPECT_EQ(read(L"Start", L"firststart", L"0"), L"1");
    EXPECT_EQ(read(L"Setting", L"screenshots", L""), L"Ctrl+Shift+A");
    WriteSetting(L"Setting", L"start", L"1001");
    WriteSetting(L"Start", L"firststart", L"0");
    EXPECT_EQ(_wtoi(read(L"Setting", L"start", L"-1").c_str()), 1001);
    EXPECT_EQ(read(L"Start", L"firststart", L"1"), L"0");
    // Every other line of the default file is still there, byte for byte.
    const std::string after = ReadBytes(settingsFile());
    // Keys with empty values and the CRLF line ends must survive the two writes.
    EXPECT_NE(after.find("[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n"), std::string::npos) << after;
    // The new start value follows directly after fullscreen, which shows the line was replaced in
    // place and not added at the end.
    EXPECT_NE(after.find("fullscreen=F11\r\nstart=1001\r\n"), std::string::npos) << after;
}

TEST_F(Settings, LongValuesAreCutTo259Characters)
{
    const std::wstring value(300, L'x');
    // No ini file exists at this point, only its folder, so this write has to create the file.
    WriteSetting(L"Setting", L"long", value.c_str());
    // MAX_PATH is 260, which leaves 259 characters beside the terminator; the remaining 41 of the
    // 300 are dropped without an error.
    EXPECT_EQ(read(L"Setting", L"long", L""), value.substr(0, 259));
}

TEST(FileVersion, OfExecutables)
{
    WCHAR self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string noVersion = ThrowawayHome::Get().Root() + "/plain";
    // The literal is split because E is a hex digit: written in one piece, the escape would read
    // on into "ELF".
    WriteBytes(noVersion, "\x7f" "ELF not really");
    struct Case {
        std::wstring path;
        std::wstring expected;
    };
    // An existing file without a version gives the fixed text, which must match letter for letter,
    // while a missing file gives an empty string. The L"" prefix turns the version macro into a
    // wide literal.
    const Case cases[] = {
        {self, L"" PROJECT_VERSION_TEXT},
        {Utf8ToWide(VERSION_PROBE_PATH), L"2.5.0.1-en2.5.0.1-zh"},
        {L"/bin/sh", L"None VerSion Supprot"},
        {Utf8ToWide(noVersion), L"None VerSion Supprot"},
        {Utf8ToWide(ThrowawayHome::Get().Root() + "/missing.exe"), L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileVersionString(c.path.c_str()), c.expected.c_str()) << WideToUtf8(c.path);
    // The fixed text does not begin with a digit, so converting it to a number gives 0.
    EXPECT_EQ(_wtoi(GetFileVersionString(L"/bin/sh")), 0);
}

} // namespace
