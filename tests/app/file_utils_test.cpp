#include "platform/startup/platform_startup.h"
#include "shared/cache_file.h"
#include "shared/file_md5.h"
#include "shared/folder_empty.h"
#include "shared/remove_path.h"
#include "shared/shell_folders.h"
#include "shared/shortcut.h"
#include "platform/com/objbase.h"
#include "platform/core/crypt.h"
#include "platform/shell/change_log.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FileUtils : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(StartPlatform(PlatformDisplay::Headless, error)) << error; // shortcuts are COM objects
        home = &ThrowawayHome::Get();
        work = home->Home() + "/utils-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(work);
        fs::remove_all(home->DataHome() + "/Trash");
        ClearShellChangeLog();
    }
    void TearDown() override { fs::remove_all(work); }

    static void Touch(const std::string& path, const std::string& content = "x")
    {
        // Missing parent folders are made first, because an ofstream does not create them. Opening
        // truncates, so a second call with the same path replaces the content, and the temporary
        // stream is closed before the function returns.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // The MD5 of bytes handed to the hash in a single call, as hex.
    static std::wstring DigestInOneGo(const std::string& bytes)
    {
        HCRYPTPROV provider = 0;
        HCRYPTHASH hash = 0;
        // An MD5 digest has 16 bytes. The length goes in as the buffer's size and comes back as
        // the number of bytes written.
        BYTE value[16] = {};
        DWORD length = sizeof value;
        EXPECT_TRUE(CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
        EXPECT_TRUE(CryptCreateHash(provider, CALG_MD5, 0, 0, &hash));
        EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0));
        EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, value, &length, 0));
        CryptDestroyHash(hash);
        CryptReleaseContext(provider, 0);
        std::wstring hex;
        for (BYTE b : value) {
            const wchar_t* digits = L"0123456789abcdef";
            // The high half of the byte comes first: 0xd4 becomes "d4".
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        return hex;
    }
    // The client's form of a path: backslashes between the parts it composes.
    static CString Composed(const std::string& folder, const std::string& name)
    {
        // Only the last separator is a backslash; the folder part keeps its slashes. Helpers that
        // split a path at its last backslash therefore get exactly the folder back.
        return CString(Utf8ToWide(folder).c_str()) + L"\\" + Utf8ToWide(name).c_str();
    }

    const ThrowawayHome* home = nullptr;
    std::string work;
};

TEST_F(FileUtils, ShellFoldersAreTheUsersOwn)
{
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(GetDesktopPath(path));
    EXPECT_EQ(WideToUtf8(path), home->Home() + "/Desktop");
    ASSERT_TRUE(GetProgramsPath(path));
    EXPECT_EQ(WideToUtf8(path), home->DataHome() + "/applications");
}

TEST_F(FileUtils, RemovePathTrashesAndNotifies)
{
    // The file sits two levels down, so the test shows that a whole tree is moved, not just an
    // empty folder.
    Touch(work + "/game/res/uninstall.ico");
    CString folder = Composed(work, "game");
    ASSERT_TRUE(RemovePath(folder));
    EXPECT_FALSE(fs::exists(work + "/game"));
    EXPECT_TRUE(fs::exists(home->DataHome() + "/Trash/files/game/res/uninstall.ico"));
    EXPECT_TRUE(fs::exists(home->DataHome() + "/Trash/info/game.trashinfo"));

    std::vector<ShellChangeEvent> log = GetShellChangeLog();
    ASSERT_EQ(log.size(), 2u);
    // The top bit of the expected ids is set, so they are compared as unsigned DWORDs. The removed
    // folder is reported first and the folder that contained it second.
    EXPECT_EQ(static_cast<DWORD>(log[0].eventId), 0x80000010u);
    EXPECT_EQ(log[0].flags, 0x1005u);
    EXPECT_EQ(log[0].item1, std::wstring(folder.GetString()));
    EXPECT_EQ(static_cast<DWORD>(log[1].eventId), 0x80001000u);
    // The parent is the path up to its backslash, without a trailing separator.
    EXPECT_EQ(log[1].item1, Utf8ToWide(work));

    // Nothing there: false, and nobody is told anything.
    ClearShellChangeLog();
    EXPECT_FALSE(RemovePath(folder));
    EXPECT_TRUE(GetShellChangeLog().empty());
}

TEST_F(FileUtils, NotifyWithoutSeparatorSendsOneEvent)
{
    // With no separator there is no parent to name, so the second event of a normal removal is
    // left out.
    NotifyShellRemoval(L"lonely");
    std::vector<ShellChangeEvent> log = GetShellChangeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].item1, L"lonely");
}

TEST_F(FileUtils, RecycleBinRefusesPathsThatDoNotFitItsList)
{
    // One character is taken off for the separator, so folder, backslash and name make 255
    // together: a 60-character work folder gets a 194-character name. The assertion below checks
    // this on the composed path.
    std::string longName(255 - work.size() - 1, 'n');
    Touch(work + "/" + longName);
    CString path = Composed(work, longName);
    ASSERT_EQ(path.GetLength(), 255);
    EXPECT_FALSE(DeleteToRecycleBin(path));
    EXPECT_TRUE(fs::exists(work + "/" + longName));
    // One character less gives 254, the longest path that is accepted, which pins the limit from
    // both sides.
    std::string shorterName = longName.substr(1);
    Touch(work + "/" + shorterName);
    EXPECT_TRUE(DeleteToRecycleBin(Composed(work, shorterName)));
    EXPECT_FALSE(fs::exists(work + "/" + shorterName));
}

TEST_F(FileUtils, FolderEmptiness)
{
    fs::create_directories(work + "/empty");
    fs::create_directories(work + "/nested/sub");
    Touch(work + "/file/only.txt");
    Touch(work + "/hidden/.dotfile");
    struct Case {
        std::string folder;
        bool empty;
    };
    // A folder that does not exist counts as empty. A subfolder counts as content even with no
    // files in it, and so does a file whose name starts with a dot.
    const Case cases[] = {
        {"missing", true}, {"empty", true}, {"nested", false}, {"file", false}, {"hidden", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFolderEmpty(Composed(work, c.folder)), c.empty) << c.folder;
}

TEST_F(FileUtils, Md5OfFileBytes)
{
    struct Case {
        std::string content;
        std::wstring digest;
    };
    // The 80 digits are longer than one 64-byte MD5 block. The last content holds a zero byte, so
    // its length is passed explicitly; otherwise the string would end before its first character.
    const Case cases[] = {
        {"", L"d41d8cd98f00b204e9800998ecf8427e"},
        {"a", L"0cc175b9c0f1b6a831c399e269772661"},
        {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         L"57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("\0\x01\xff", 3), L"ffbb8cd5a232b7d906904533e9609f48"},
    };
    for (const Case& c : cases) {
        Touch(work + "/f.bin", c.content);
        CString md5;
        ASSERT_TRUE(GetFileMd5(Composed(work, "f.bin"), md5));
        EXPECT_EQ(std::wstring(md5.GetString()), c.digest);
    }
    // A failed call must not put anything into the caller's string.
    CString untouched;
    EXPECT_FALSE(GetFileMd5(Composed(work, "missing.bin"), untouched));
    EXPECT_TRUE(untouched.IsEmpty());
}

// The file is hashed piece by piece: files around and across the piece boundaries give the
// digest of their bytes hashed in one go, and a million "a" gives the published digest.
TEST_F(FileUtils, Md5OfFilesOfSeveralPieces)
{
    const std::size_t piece = kFileMd5PieceSize;
    // These sizes give a last piece that is one byte short, exactly full, or a single byte after a
    // full one, and then three full pieces followed by 17 bytes.
    const std::size_t sizes[] = {piece - 1, piece, piece + 1, 3 * piece + 17};
    for (std::size_t size : sizes) {
        std::string content(size, '\0');
        // The i / 977 term shifts the pattern every 977 bytes. With i * 131 alone the content
        // would repeat every 256 bytes, and a piece hashed twice or out of order could go
        // unnoticed.
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
        Touch(work + "/f.bin", content);
        CString md5;
        ASSERT_TRUE(GetFileMd5(Composed(work, "f.bin"), md5)) << size;
        EXPECT_EQ(std::wstring(md5.GetString()), DigestInOneGo(content)) << size;
    }
    Touch(work + "/a.bin", std::string(1000000, 'a'));
    CString md5;
    ASSERT_TRUE(GetFileMd5(Composed(work, "a.bin"), md5));
    EXPECT_EQ(std::wstring(md5.GetString()), L"7707d6ae4e027c70eea2a935c2296f21");
}

TEST_F(FileUtils, ShortcutsWithAndWithoutIcon)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    CString target = Composed(work + "/Games", "x.exe");
    CString folder = Utf8ToWide(work).c_str();
    // The ".lnk" ending is turned into ".desktop" on disk, and the entry's Name is the file name
    // without its ending. Neither the executable nor the icon exists here, so creation does not
    // depend on them.
    ASSERT_TRUE(CreateShortcut(target, L"-u", folder, L"卸载-《Morvane》.lnk", true));
    std::string entry = ReadBytes(work + "/卸载-《Morvane》.desktop");
    // The line breaks on both sides make the search match a whole line. The icon is looked up in
    // "res" beside the target, not beside the shortcut.
    EXPECT_NE(entry.find("\nIcon=" + work + "/Games/res/uninstall.ico\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=\"" + work + "/Games/x.exe\" -u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=卸载-《Morvane》\n"), std::string::npos) << entry;

    // Saving again replaces the entry.
    ASSERT_TRUE(CreateShortcut(target, L"1", folder, L"卸载-《Morvane》.lnk", false));
    entry = ReadBytes(work + "/卸载-《Morvane》.desktop");
    EXPECT_NE(entry.find("\nExec=\"" + work + "/Games/x.exe\" 1\n"), std::string::npos) << entry;
    // The old icon line must be gone, which shows that the entry was rewritten and not appended
    // to.
    EXPECT_EQ(entry.find("uninstall.ico"), std::string::npos) << entry;

    EXPECT_FALSE(CreateShortcut(target, L"1", nullptr, L"a.lnk", false));
    EXPECT_FALSE(CreateShortcut(target, L"1", Composed(work, "no such folder"), L"a.lnk", false));
    CoUninitialize();
    // Without COM on the thread nothing is created.
    EXPECT_FALSE(CreateShortcut(target, L"1", folder, L"b.lnk", false));
    EXPECT_FALSE(fs::exists(work + "/b.desktop"));
}

TEST_F(FileUtils, PathsOfMaxPathOrMoreMakeTheOperationsFail)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // A real folder whose path leaves room for a 290-character shortcut path.
    std::string deep = work;
    // Each round adds a slash and at most 100 characters, because a single folder name may not be
    // as long as the whole path. The last round fills up to exactly 280: from 60 the length goes
    // to 161, 262 and 280.
    while (deep.size() < 280)
        deep += "/" + std::string(std::min<size_t>(100, 280 - deep.size() - 1), 'd');
    fs::create_directories(deep);
    const CString deepFolder = Utf8ToWide(deep).c_str();
    const CString target = Composed(work, "x.exe");
    // A slash and nine characters bring the 280 up to 290, beyond MAX_PATH, which is 260.
    std::string longFile = deep + "/" + std::string(290 - deep.size() - 1, 'f');
    Touch(longFile);
    ASSERT_EQ(Utf8ToWide(longFile).size(), 290u);

    // First the shortcut's own path is too long while the target is short; the next call turns
    // this round.
    EXPECT_FALSE(CreateShortcut(target, L"-u", deepFolder, L"a-long-enough-name.lnk", false));
    EXPECT_FALSE(CreateShortcut(CString(Utf8ToWide(longFile).c_str()), L"-u", Utf8ToWide(work).c_str(), L"b.lnk", true));
    EXPECT_FALSE(RemovePath(Utf8ToWide(longFile).c_str()));
    CString md5;
    EXPECT_FALSE(GetFileMd5(Utf8ToWide(longFile).c_str(), md5));
    EXPECT_TRUE(fs::exists(longFile));
    // The whole tree is searched, so an entry written under a shortened path would be found too.
    for (const auto& item : fs::recursive_directory_iterator(work))
        EXPECT_NE(item.path().extension(), ".desktop") << item.path();
    CoUninitialize();
}

TEST_F(FileUtils, CacheFileIsClearedAndItsFolderKept)
{
    std::string cache = home->DataHome() + "/cache";
    // The cache folder is outside the work folder, so it is removed by hand; the first call must
    // then create it with no file to delete.
    fs::remove_all(cache);
    PrepareCacheFile(L"\\Zelqomorvanetmp.exe");
    EXPECT_TRUE(fs::is_directory(cache));
    Touch(cache + "/Zelqomorvanetmp.exe");
    Touch(cache + "/other.bin");
    PrepareCacheFile(L"\\Zelqomorvanetmp.exe");
    EXPECT_TRUE(fs::is_directory(cache));
    EXPECT_FALSE(fs::exists(cache + "/Zelqomorvanetmp.exe"));
    EXPECT_TRUE(fs::exists(cache + "/other.bin"));
}

} // namespace
