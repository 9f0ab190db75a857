// Unpacking archive 269 into the installation's res folder, once per settings file.
#include "install/resource_archive.h"
#include "install/settings.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "shared/client_paths.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Archive times are local times: one fixed zone for the whole program.
class FixedZone : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The sign in TZ is what must be added to local time to reach UTC, so "CST-8" is eight
        // hours ahead of UTC. tzset makes the C library take up the new value.
        setenv("TZ", "CST-8", 1);
        tzset();
    }
};

// The pointer exists for its initialiser, which registers the environment before main runs. The
// test framework takes ownership and deletes the object.
const auto* const g_zone = ::testing::AddGlobalTestEnvironment(new FixedZone);

class Unpack : public ::testing::Test {
protected:
    void SetUp() override
    {
        installDir = ThrowawayHome::Get().ClientInstallDir();
        // ReadSetting is given no path, so the client's directory has to be the folder the tests
        // unpack into. The check comes before remove_all: on a mismatch SetUp returns and nothing
        // is deleted.
        ASSERT_EQ(ToPosixPath(GetClientDir().str()), installDir.string() + "/");
        fs::remove_all(installDir);
        fs::create_directories(installDir);
        res = installDir / "res";
    }
    void Run() { UnpackResourceArchive(Utf8ToWide(installDir.string()).c_str()); }

    fs::path installDir;
    fs::path res;
};

}  // namespace

TEST_F(Unpack, FirstStartWritesTheDefaultFilesAndTheMarker)
{
    Run();
    ASSERT_TRUE(fs::exists(res / "systemset.ini"));
    WCHAR value[MAX_PATH];
    // The fallback "-1" differs from the expected value, so a match proves that the text came from
    // the unpacked file.
    ReadSetting(L"Setting", L"start", L"-1", value);
    EXPECT_STREQ(value, L"1001");
    ReadSetting(L"Setting", L"screenshots", L"", value);
    EXPECT_STREQ(value, L"Ctrl+Shift+A");
    ReadSetting(L"Start", L"firststart", L"0", value);
    EXPECT_STREQ(value, L"1");

    const fs::path icon = res / "uninstall.ico";
    EXPECT_EQ(fs::file_size(icon), 1150u);
    struct stat st {};
    ASSERT_EQ(stat(icon.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1429080834);  // 2015-04-15 14:53:54 in UTC+8
    EXPECT_EQ(GetFileAttributesW(Utf8ToWide(icon.string()).c_str()) & FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(Unpack, AnExistingSettingsFileIsKept)
{
    fs::create_directories(res);
    // This file lacks the start=1001 marker, so unpacking goes ahead, yet the file itself must
    // survive.
    WriteBytes(res / "systemset.ini", "[Info]\r\ncode=player\r\n");
    WriteBytes(res / "uninstall.ico", "old icon");
    WriteBytes(res / "data.zip", "leftover");
    Run();
    const std::string settings = ReadBytes(res / "systemset.ini");
    EXPECT_NE(settings.find("code=player"), std::string::npos) << settings;
    // The default file does contain this key, as the first test shows, so finding it here would
    // mean the player's file was replaced or merged.
    EXPECT_EQ(settings.find("screenshots"), std::string::npos) << settings;
    // "old icon" is 8 bytes long, so the new size proves that other files are overwritten.
    EXPECT_EQ(fs::file_size(res / "uninstall.ico"), 1150u);
    EXPECT_FALSE(fs::exists(res / "data.zip"));
}

TEST_F(Unpack, TheMarkerMeansNothingIsUnpacked)
{
    fs::create_directories(res);
    const std::string marked = "[Setting]\r\nstart=1001\r\n";
    WriteBytes(res / "systemset.ini", marked);
    WriteBytes(res / "data.zip", "leftover");
    Run();
    EXPECT_FALSE(fs::exists(res / "uninstall.ico"));
    // The leftover archive stays, unlike in the test above: with the marker present not even the
    // cleanup happens.
    EXPECT_TRUE(fs::exists(res / "data.zip"));
    EXPECT_EQ(ReadBytes(res / "systemset.ini"), marked);
}
