/*
 * Runs the second uninstall stage in-process against a fake installation and checks what is gone,
 * what is in the trash and what survives. SetUp rebuilds the program folder, desktop entry, menu
 * entries and registry key before each test, since the tests share one throw-away home. Each test
 * passes RunUninstall a raw line of "-u " and an unquoted target path, then inspects the disk and
 * the registry.
 */
#include "app/uninstall.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// An installation as the first-start setup leaves it (names from the client's string table).
class Uninstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = &ThrowawayHome::Get();
        trash = home->DataHome() + "/Trash";
        root = home->DataHome() + "/Zelqomorvane";
        installDir = root + "/morvane";
        desktop = home->Home() + "/Desktop";
        platformMenu = home->DataHome() + "/applications/Zelqo";
        gameMenu = platformMenu + "/Morvane";
        // Leftovers are cleared before anything is created, including the trash, so that an entry
        // found there later comes from this test's run.
        for (const std::string& dir : {trash, root, platformMenu, desktop})
            fs::remove_all(dir);
        Touch(installDir + "/Roviza_Mx");
        Touch(installDir + "/res/uninstall.ico");
        Touch(installDir + "/res/systemset.ini");
        Touch(desktop + "/Zelqo《Morvane》.desktop");
        Touch(gameMenu + "/《Morvane》.desktop");
        Touch(gameMenu + "/卸载-《Morvane》.desktop");
        HKEY key = nullptr;
        // Creating the key also creates its missing parents. A failed assertion here ends SetUp,
        // and GoogleTest then skips the test body.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zelqomorvane\\Roviza_Mx\\Zelqo《Morvane》", 0, nullptr,
                                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static void Touch(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    static bool ProfileKeyExists()
    {
        // Opens the topmost of the client's own keys, so false means that the whole branch is
        // gone, not just the deepest key created in SetUp.
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zelqomorvane", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    bool Trashed(const std::string& name) const
    {
        // A complete trash entry has two parts, the content under "files" and its record under
        // "info"; either one alone does not count.
        return fs::exists(trash + "/files/" + name) && fs::exists(trash + "/info/" + name + ".trashinfo");
    }

    const ThrowawayHome* home = nullptr;
    std::string trash, root, installDir, desktop, platformMenu, gameMenu;
};

TEST_F(Uninstall, RemovesEverythingTheInstallationMade)
{
    RunUninstall(CString(Utf8ToWide("-u " + installDir + "/Roviza_Mx").c_str()));

    for (const std::string& gone : {desktop + "/Zelqo《Morvane》.desktop", gameMenu, platformMenu, root})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    // Each name is a trash entry of its own: the shortcuts and "res" are trashed separately,
    // before the folders that held them. Folders trashed in one go would leave the inner names
    // missing from the top level.
    for (const std::string name : {"Zelqo《Morvane》.desktop", "《Morvane》.desktop", "卸载-《Morvane》.desktop", "res",
                                   "Morvane", "Zelqo", "Zelqomorvane"})
        EXPECT_TRUE(Trashed(name)) << name;
    // The executable is deleted directly, before its folder goes to the trash.
    EXPECT_FALSE(fs::exists(trash + "/files/Zelqomorvane/morvane/Roviza_Mx"));
    EXPECT_TRUE(fs::is_directory(trash + "/files/Zelqomorvane/morvane"));
    EXPECT_FALSE(ProfileKeyExists());
}

TEST_F(Uninstall, AnotherGamesStartMenuFolderSurvives)
{
    // Another entry keeps the platform's menu folder from being empty, so it must stay although
    // this game's folder inside it goes.
    Touch(platformMenu + "/Other Game/《Other》.desktop");
    // Only the desktop entry with the expected name is removed; one under another name stays.
    Touch(desktop + "/My renamed shortcut.desktop");
    RunUninstall(CString(Utf8ToWide("-u " + installDir + "/Roviza_Mx").c_str()));
    EXPECT_FALSE(fs::exists(gameMenu));
    EXPECT_TRUE(fs::exists(platformMenu + "/Other Game/《Other》.desktop"));
    EXPECT_TRUE(fs::exists(desktop + "/My renamed shortcut.desktop"));
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(Uninstall, TargetOutsideTheInstallationLosesOnlyItself)
{
    std::string elsewhere = home->Home() + "/my downloads/Roviza_Mx";
    Touch(elsewhere);
    // A "res" folder beside the target would be removed in a real installation. Here it must stay,
    // because the target is not inside the installation folder.
    Touch(home->Home() + "/my downloads/res/keep.txt");
    RunUninstall(CString(Utf8ToWide("-u " + elsewhere).c_str()));
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_TRUE(fs::exists(home->Home() + "/my downloads/res/keep.txt"));
    EXPECT_TRUE(fs::exists(installDir + "/res/uninstall.ico"));
    EXPECT_TRUE(fs::exists(installDir + "/Roviza_Mx"));
    // The registry key goes even when the target lies elsewhere; the installed files do not.
    EXPECT_FALSE(ProfileKeyExists());
}

TEST_F(Uninstall, ShortOrOddLinesDoNoHarm)
{
    // These targets are empty, a stray letter, the root folder and a lone quote. None may lead to
    // the installed files being removed.
    for (const wchar_t* line : {L"-u ", L"-uX", L"-u /", L"-u \"" })
        RunUninstall(line);
    EXPECT_TRUE(fs::exists(installDir + "/Roviza_Mx"));
    EXPECT_TRUE(fs::exists(installDir + "/res/uninstall.ico"));
}

} // namespace
