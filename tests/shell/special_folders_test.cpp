/*
 * Checks how Windows folder ids map onto XDG folders in the throw-away home, and how shell change
 * notifications are logged. The folder tests go through the path, special-folder and item-id-list
 * calls and compare the results with ThrowawayHome's paths. The desktop also depends on
 * user-dirs.dirs, which the fixture deletes before each of its tests. The notification test works
 * on a log that outlives single calls, so it clears it first.
 */
#include "platform/shell/change_log.h"
#include "platform/shell/shlobj.h"
#include "platform/shell/web_engine_cache.h"
#include "platform/com/objbase.h"
#include "platform/core/cstring.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class SpecialFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = &ThrowawayHome::Get();
        // A user-dirs.dirs left by an earlier test would move the desktop folder. Removing a file
        // that is not there is no error.
        std::filesystem::remove(home->ConfigHome() + "/user-dirs.dirs");
    }
    std::string FolderPath(int csidl)
    {
        // Prefilled so that a call reporting success without writing the path yields "junk" and
        // fails the comparison.
        wchar_t path[MAX_PATH] = L"junk";
        HRESULT hr = SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
        return SUCCEEDED(hr) ? WideToUtf8(path) : "error";
    }
    const ThrowawayHome* home = nullptr;
};

TEST_F(SpecialFolders, MapToXdgFoldersAndExist)
{
    struct Case {
        int csidl;
        std::string expected;
    };
    const Case cases[] = {
        {CSIDL_APPDATA, home->DataHome()},
        {CSIDL_APPDATA | CSIDL_FLAG_CREATE, home->DataHome()},
        {CSIDL_PROGRAMS, home->DataHome() + "/applications"},
        {CSIDL_DESKTOP, home->Home() + "/Desktop"},
        {CSIDL_DESKTOPDIRECTORY, home->Home() + "/Desktop"},
        {CSIDL_INTERNET_CACHE, home->CacheHome() + "/morvane/webkit"},
    };
    for (const Case& c : cases) {
        // The lookup comes before the directory check because it is expected to leave the folder
        // in place, even for ids without CSIDL_FLAG_CREATE.
        EXPECT_EQ(FolderPath(c.csidl), c.expected) << c.csidl;
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
    EXPECT_EQ(GetWebEngineCacheDir(), home->CacheHome() + "/morvane/webkit");
    wchar_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005 /* CSIDL_PERSONAL: not provided */, nullptr, 0, path), E_INVALIDARG);
    // A refused id must also clear the buffer, so no caller picks up stale text.
    EXPECT_EQ(path[0], L'\0');
}

// The cache cleaner asks without creating: a cache folder that is not there is not made.
TEST_F(SpecialFolders, SpecialFolderPathCreatesOnlyWhenAsked)
{
    const std::string cache = home->CacheHome() + "/morvane/webkit";
    std::filesystem::remove_all(cache);
    wchar_t path[MAX_PATH] = L"x";
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_INTERNET_CACHE, FALSE));
    EXPECT_EQ(path[0], L'\0');
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_INTERNET_CACHE, TRUE));
    EXPECT_EQ(WideToUtf8(path), cache);
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    // Asking without creation succeeds now, since the call before made the folder.
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_INTERNET_CACHE, FALSE));
    EXPECT_EQ(WideToUtf8(path), cache);
}

TEST_F(SpecialFolders, DesktopFollowsUserDirsFile)
{
    struct Case {
        std::string line;
        std::string expected;
    };
    // In order: $HOME is expanded; leading blanks and an absolute path with a space are accepted;
    // a trailing slash is dropped; a commented line and a relative path both fall back to Desktop.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"", home->Home() + "/Bureau"},
        {"  XDG_DESKTOP_DIR=\"" + home->Root() + "/abs desk\"", home->Root() + "/abs desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/\"", home->Home()},
        {"# XDG_DESKTOP_DIR=\"$HOME/Commented\"", home->Home() + "/Desktop"},
        {"XDG_DESKTOP_DIR=\"relative/path\"", home->Home() + "/Desktop"},
    };
    for (const Case& c : cases) {
        // The temporary stream truncates the previous case's file and closes at the end of the
        // statement, so the lookup reads complete contents. The lines before the case make the
        // reader skip a comment and another key.
        std::ofstream(home->ConfigHome() + "/user-dirs.dirs")
            << "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n" << c.line << "\n";
        EXPECT_EQ(FolderPath(CSIDL_DESKTOP), c.expected) << c.line;
    }
}

TEST_F(SpecialFolders, ItemIdListGivesThePathBack)
{
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAMS, &list), S_OK);
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(WideToUtf8(path), home->DataHome() + "/applications");
    // The caller owns the list and frees it with the COM allocator.
    CoTaskMemFree(list);

    EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x77, &list), E_INVALIDARG);
    // The variable still held the freed pointer, so null proves that the failing call reset it.
    EXPECT_EQ(list, nullptr);
    // An empty list (only the terminating item) names no folder.
    USHORT emptyList[1] = {0};
    EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(emptyList), path));
}

TEST(ChangeNotify, RecordsEventsWithTheirPaths)
{
    const ThrowawayHome& home = ThrowawayHome::Get();
    ClearShellChangeLog();
    SHChangeNotify(SHCNE_RMDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, L"C:\\x\\y.lnk", nullptr);
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &list), S_OK);
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_IDLIST, list, nullptr);
    // Freed before the log is read, so the entry must have stored the path as text at notification
    // time.
    CoTaskMemFree(list);
    SHChangeNotify(0, SHCNF_PATHW, L"ignored: no event", nullptr);
    SHChangeNotify(SHCNE_DELETE, 0x00FF, L"ignored: unknown item type", nullptr);

    std::vector<ShellChangeEvent> log = GetShellChangeLog();
    ASSERT_EQ(log.size(), 2u);
    // SHCNE_RMDIR (0x10) and SHCNE_INTERRUPT (0x80000000) are kept together; the cast compares the
    // bits as unsigned because the top one is set. The flags likewise combine 0x5 and 0x1000.
    EXPECT_EQ(static_cast<DWORD>(log[0].eventId), 0x80000010u);
    EXPECT_EQ(log[0].flags, 0x1005u);
    EXPECT_EQ(log[0].item1, L"C:\\x\\y.lnk");
    EXPECT_EQ(log[1].eventId, SHCNE_UPDATEDIR);
    EXPECT_EQ(WideToUtf8(log[1].item1), home.DataHome());

    // Two entries are already logged, so this offers twelve more than fit; the size must stop at
    // the capacity.
    for (size_t i = 0; i < kChangeLogCapacity + 10; ++i)
        SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, L"/tmp", nullptr);
    EXPECT_EQ(GetShellChangeLog().size(), kChangeLogCapacity);
}

} // namespace
