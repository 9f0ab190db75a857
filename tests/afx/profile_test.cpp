// The application profile: values written through CWinApp come back, and live where the
// registry key names them, HKEY_CURRENT_USER\Software\<key>\<application>\<section>.
#include "afx_test_support.h"

#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "tests/support/throwaway_home.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Derives straight from the gtest base, as the profile needs no window. A new CWinApp is built for
// each test, while the stored values belong to the user hive and not to the object.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThrowawayHome::Get();
        unsetenv("MORVANE_USER_HIVE_DIR"); // the user hive lives in the home's configuration folder
        app.SetCurrentHandles();
        // The key name becomes the folder under Software, and setting it sends the profile to the
        // registry instead of an INI file.
        app.SetRegistryKey(L"Zelqomorvane");
    }
    CWinApp app{L"morvane-test"};
};

TEST_F(ProfileTest, ValuesComeBackAndMissingOnesGiveTheDefault)
{
    // These three reads need Name and Count to be absent, so they come before the writes. Without
    // a default argument a missing string reads as empty.
    EXPECT_EQ(app.GetProfileStringW(L"Info", L"Name", L"none"), L"none");
    EXPECT_EQ(app.GetProfileStringW(L"Info", L"Name"), L"");
    EXPECT_EQ(app.GetProfileIntW(L"Info", L"Count", 17), 17u);

    // The brackets are outside ASCII, so the round trip also covers the encoding of stored text.
    EXPECT_TRUE(app.WriteProfileStringW(L"Info", L"Name", L"Zelqo《Morvane》"));
    EXPECT_TRUE(app.WriteProfileInt(L"Info", L"Count", 42));
    EXPECT_EQ(app.GetProfileStringW(L"Info", L"Name", L"none"), L"Zelqo《Morvane》");
    EXPECT_EQ(app.GetProfileIntW(L"Info", L"Count", 17), 42u);

    // A value of the other type is not read as this one.
    EXPECT_EQ(app.GetProfileIntW(L"Info", L"Name", 5), 5u);
    // Count holds the number 42 at this point, yet a string read gives the default and not "42".
    EXPECT_EQ(app.GetProfileStringW(L"Info", L"Count", L"text"), L"text");
}

TEST_F(ProfileTest, ValuesLiveUnderTheApplicationsKey)
{
    ASSERT_TRUE(app.WriteProfileStringW(L"Info", L"Name", L"value"));
    HKEY key = nullptr;
    // The value is read back through the plain registry functions, so the check does not rely on
    // CWinApp agreeing with itself about the path.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zelqomorvane\\morvane-test\\Info", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    wchar_t buffer[32] = {};
    // The size is in bytes, not characters, and the call replaces it with the number of bytes
    // stored.
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(buffer, L"value");
    RegCloseKey(key);
}

TEST_F(ProfileTest, NullValueAndNullEntryDelete)
{
    ASSERT_TRUE(app.WriteProfileStringW(L"Info", L"A", L"1"));
    ASSERT_TRUE(app.WriteProfileStringW(L"Info", L"B", L"2"));
    // A null value removes just that entry: A is gone while B still reads "2".
    EXPECT_TRUE(app.WriteProfileStringW(L"Info", L"A", nullptr));
    EXPECT_EQ(app.GetProfileStringW(L"Info", L"A", L"gone"), L"gone");
    EXPECT_EQ(app.GetProfileStringW(L"Info", L"B"), L"2");
    // A null entry name removes the whole section, so B goes although it is not named.
    EXPECT_TRUE(app.WriteProfileStringW(L"Info", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileStringW(L"Info", L"B", L"gone"), L"gone");
}

TEST_F(ProfileTest, WithoutARegistryKeyTheProfileIsAnIniFile)
{
    // SetRegistryKey is deliberately not called on this object; that alone selects the INI file.
    CWinApp iniApp(L"ini-test");
    iniApp.SetCurrentHandles();
    // The INI file would sit beside the executable; point it into the throw-away home.
    const std::string ini = std::string(std::getenv("HOME")) + "/ini-test.INI";
    const std::wstring wideIni(ini.begin(), ini.end());
    // Only the pointer is assigned here, so wideIni has to stay alive and unchanged during the
    // calls below.
    iniApp.m_pszProfileName = wideIni.c_str();
    EXPECT_TRUE(iniApp.WriteProfileStringW(L"Start", L"Key", L"value"));
    EXPECT_TRUE(iniApp.WriteProfileInt(L"Start", L"Number", -3));
    EXPECT_EQ(iniApp.GetProfileStringW(L"Start", L"Key"), L"value");
    // The getter returns an unsigned value, so -3 comes back as 4294967293, and the cast restores
    // the sign.
    EXPECT_EQ(static_cast<int>(iniApp.GetProfileIntW(L"Start", L"Number", 0)), -3);
    EXPECT_TRUE(std::filesystem::exists(ini));
}

}  // namespace
