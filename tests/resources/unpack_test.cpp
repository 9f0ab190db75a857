// Unpacking archive 269 into the installation's res folder, once per settings file.
#include "install/resource_archive.h"
#include "install/settings.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "shared/client_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A throw-away home for the whole process: the client directory is computed once and kept.
class ThrowAwayHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/unpack_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const fs::path dir = root / name;
            fs::create_directories(dir);
            setenv(name, dir.c_str(), 1);
        }
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override { fs::remove_all(root); }
    static inline fs::path root;
};

const auto* const g_home = ::testing::AddGlobalTestEnvironment(new ThrowAwayHome);

class Unpack : public ::testing::Test {
protected:
    void SetUp() override
    {
        installDir = fs::path(ThrowAwayHome::root) / "XDG_DATA_HOME" / "Zelqomorvane" / "morvane";
        ASSERT_EQ(ToPosixPath(GetClientDir().str()), installDir.string() + "/");
        fs::remove_all(installDir);
        fs::create_directories(installDir);
        res = installDir / "res";
    }
    void Run() { UnpackResourceArchive(Utf8ToWide(installDir.string()).c_str()); }

    fs::path installDir;
    fs::path res;
};

const char kDefaults[] =
    "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\nautologin=0\r\n"
    "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n[Start]\r\nfirststart=1\r\n";

}  // namespace

TEST_F(Unpack, FirstStartWritesTheDefaultFilesAndTheMarker)
{
    Run();
    ASSERT_TRUE(fs::exists(res / "systemset.ini"));
    EXPECT_EQ(sizeof kDefaults - 1, 160u);
    WCHAR value[MAX_PATH];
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
    WriteFile(res / "systemset.ini", "[Info]\r\ncode=player\r\n");
    WriteFile(res / "uninstall.ico", "old icon");
    WriteFile(res / "data.zip", "leftover");
    Run();
    const std::string settings = ReadFile(res / "systemset.ini");
    EXPECT_NE(settings.find("code=player"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("screenshots"), std::string::npos) << settings;
    EXPECT_EQ(fs::file_size(res / "uninstall.ico"), 1150u);
    EXPECT_FALSE(fs::exists(res / "data.zip"));
}

TEST_F(Unpack, TheMarkerMeansNothingIsUnpacked)
{
    fs::create_directories(res);
    const std::string marked = "[Setting]\r\nstart=1001\r\n";
    WriteFile(res / "systemset.ini", marked);
    WriteFile(res / "data.zip", "leftover");
    Run();
    EXPECT_FALSE(fs::exists(res / "uninstall.ico"));
    EXPECT_TRUE(fs::exists(res / "data.zip"));
    EXPECT_EQ(ReadFile(res / "systemset.ini"), marked);
}
