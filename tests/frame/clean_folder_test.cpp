// CleanFolder over a real folder tree: what goes, what stays, what it reports, and that it
// never reaches outside the folder it was given.
#include "frame/cache_clean.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "tests/support/debug_listener.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each byte becomes one wide character, which is right for ASCII only. A UTF-8 path with other
// letters would name a different file, so the test names stay in ASCII.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The debugger output of one call of CleanFolder.
std::string CleanAndCapture(const std::string& folder, bool& listed)
{
    // googletest holds one stderr capture at a time, so each capture must be fetched before the
    // next one starts.
    testing::internal::CaptureStderr();
    listed = CleanFolder(Wide(folder).c_str());
    return testing::internal::GetCapturedStderr();
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after the start of the last match, so overlapping matches
    // count too: "aa" in "aaa" gives 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The text that opens each failure line. Counting it in the captured output gives the number of
// failed deletions, whatever file name and code follow.
const std::string kFailure = "\xE5\x88\xA0\xE9\x99\xA4\xE6\x96\x87\xE4\xBB\xB6:"; // "删除文件:"

TEST(CleanFolder, EmptiesTheTreeButKeepsDesktopIniWithItsFolders)
{
    TempDir cache;
    fs::create_directories(cache.file("a/b/c"));
    fs::create_directories(cache.file("keep/inner"));
    fs::create_directories(cache.file("empty"));
    WriteBytes(cache.file("top.bin"), "1");
    WriteBytes(cache.file("a/b/c/deep.js"), "2");
    // The two kept files are spelled in different mixed case, so the test holds only if the name
    // is compared without regard to case.
    WriteBytes(cache.file("Desktop.INI"), "top");
    WriteBytes(cache.file("keep/inner/DESKTOP.ini"), "inner");
    WriteBytes(cache.file("keep/other"), "3");
    // This name merely begins with the kept one. A comparison by prefix would leave it behind and
    // fail the list below.
    WriteBytes(cache.file("desktop.ini.bak"), "not the kept name");
    WriteBytes(cache.file("readonly.dat"), "4");
    // Mode 0444 takes away write permission. The file must still go, and without a failure line.
    ASSERT_EQ(chmod(cache.file("readonly.dat").c_str(), 0444), 0);

    bool listed = false;
    const std::string output = CleanAndCapture(cache.path(), listed);
    EXPECT_TRUE(listed);

    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(cache.path()))
        left.push_back(fs::relative(entry.path(), cache.path()).string());
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with a fixed list.
    std::sort(left.begin(), left.end());
    // "keep" and "keep/inner" stay because a kept file lies below them, while "a/b/c" and "empty"
    // go once nothing is left inside.
    EXPECT_EQ(left, (std::vector<std::string>{"Desktop.INI", "keep", "keep/inner", "keep/inner/DESKTOP.ini"}));
    EXPECT_EQ(ReadBytes(cache.file("keep/inner/DESKTOP.ini")), "inner");
    EXPECT_EQ(CountOf(output, kFailure), 0) << output;
    // One "开始清理…文件夹" line per folder visited: the root, a, a/b, a/b/c, keep, keep/inner, empty.
    EXPECT_EQ(CountOf(output, "\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\x85\xE7\x90\x86"), 7) << output;
}

TEST(CleanFolder, AFileInUseStaysWithOneLineNamingItAndItsCode)
{
    TempDir cache;
    fs::create_directories(cache.file("sub"));
    WriteBytes(cache.file("sub/locked.dat"), "in use");
    WriteBytes(cache.file("sub/free.dat"), "free");
    // A share mode of 0 refuses every other opening of the file while this handle lives, and that
    // is what makes the deletion fail. The handle must therefore stay open until the cleaning has
    // returned.
    HANDLE held = CreateFileW(Wide(cache.file("sub/locked.dat")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    bool listed = false;
    const std::string output = CleanAndCapture(cache.path(), listed);
    CloseHandle(held);

    EXPECT_TRUE(fs::exists(cache.file("sub/locked.dat")));
    EXPECT_FALSE(fs::exists(cache.file("sub/free.dat")));
    // One failure line for two files in the folder: a failure must not stop the run, and the file
    // that was deleted gets no line.
    EXPECT_EQ(CountOf(output, kFailure), 1) << output;
    // The bare name and the sharing violation's code, 32.
    EXPECT_NE(output.find(kFailure + "locked.dat\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x8C\xE9\x94\x99\xE8\xAF\xAF\xE4\xBB\xA3"
                                     "\xE7\xA0\x81:32*"),
              std::string::npos)
        << output;
}

TEST(CleanFolder, LinksAreRemovedAndWhatTheyPointToIsUntouched)
{
    TempDir cache;
    TempDir outside;
    fs::create_directories(outside.file("folder/sub"));
    WriteBytes(outside.file("folder/sub/precious"), "keep me");
    WriteBytes(outside.file("readonly"), "keep me too");
    // The mode is read again at the end. A cleaner that made a file writable through the link
    // before deleting it would change this one.
    ASSERT_EQ(chmod(outside.file("readonly").c_str(), 0444), 0);
    fs::create_directories(cache.file("nested"));
    ASSERT_EQ(symlink(outside.file("folder").c_str(), cache.file("to_folder").c_str()), 0);
    ASSERT_EQ(symlink(outside.file("readonly").c_str(), cache.file("nested/to_file").c_str()), 0);
    // This link leads to the root of the outside folder, so following it would put everything
    // there within reach of the cleaner.
    ASSERT_EQ(symlink(outside.path().c_str(), cache.file("nested/to_root").c_str()), 0);

    bool listed = false;
    const std::string output = CleanAndCapture(cache.path(), listed);
    EXPECT_TRUE(listed);
    // "nested" must be gone as well: after its two links are removed it is an ordinary empty
    // folder.
    EXPECT_TRUE(fs::is_empty(cache.path())) << output;
    EXPECT_EQ(ReadBytes(outside.file("folder/sub/precious")), "keep me");
    EXPECT_EQ(ReadBytes(outside.file("readonly")), "keep me too");
    struct stat st {};
    ASSERT_EQ(stat(outside.file("readonly").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(CleanFolder, AFolderThatIsALinkIsNotEmptied)
{
    TempDir parent;
    TempDir outside;
    WriteBytes(outside.file("precious"), "keep me");
    ASSERT_EQ(symlink(outside.path().c_str(), parent.file("cache").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), parent.file("cache2").c_str()), 0);

    // The second root ends in a slash, and a trailing slash makes the system resolve the link to
    // the folder behind it. A check for links that uses the path as given would miss that case.
    for (const std::string& root : {parent.file("cache"), parent.file("cache2") + "/"}) {
        SCOPED_TRACE(root);
        // Starting from true means the false expected below must have been written by the call
        // itself.
        bool listed = true;
        CleanAndCapture(root, listed);
        EXPECT_FALSE(listed);
        EXPECT_EQ(ReadBytes(outside.file("precious")), "keep me");
    }
}

TEST(CleanFolder, AFolderSwappedForALinkWhileItRunsIsNotEntered)
{
    TempDir cache;
    TempDir outside;
    fs::create_directories(cache.file("sub"));
    WriteBytes(cache.file("sub/entry"), "cached");
    WriteBytes(outside.file("precious"), "keep me");
    fs::create_directories(outside.file("folder"));
    WriteBytes(outside.file("folder/deep"), "keep me too");
    // Takes the debugger's socket and later the folder moved away, both outside the tree being
    // cleaned. It has to be on the same file system as the cache, since a rename cannot cross file
    // systems.
    TempDir aside;

    // A debugger keeps the cleaner at its line for "sub": the root is listed then, with "sub" as
    // a folder, and "sub" is not opened yet. Now "sub" becomes a link to a folder outside.
    DebugListener debugger(aside.file("debugger.socket"));
    debugger.HoldAt("\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\x85\xE7\x90\x86" + cache.path() + "\\sub"); // "开始清理"
    // The cleaner needs its own thread: it stands still at the held line while this thread swaps
    // the folder.
    std::thread cleaner([&] { CleanFolder(Wide(cache.path()).c_str()); });
    bool held = false;
    // Polls every millisecond, up to 20000 times, so a cleaner that does not arrive ends the wait
    // after some 20 seconds.
    for (int i = 0; i < 20000 && !(held = debugger.Holding()); ++i)
        usleep(1000);
    // An expectation rather than an assertion: returning here would destroy a thread that is still
    // joinable, which terminates the process.
    EXPECT_TRUE(held) << "the cleaner did not reach the folder";
    fs::rename(cache.file("sub"), aside.file("sub"));
    EXPECT_EQ(symlink(outside.path().c_str(), cache.file("sub").c_str()), 0);
    // Must come before the join, which would otherwise wait for a cleaner that is still held.
    debugger.Release();
    cleaner.join();
    EXPECT_EQ(ReadBytes(outside.file("precious")), "keep me");
    EXPECT_EQ(ReadBytes(outside.file("folder/deep")), "keep me too");
    EXPECT_EQ(ReadBytes(aside.file("sub/entry")), "cached") << "the folder moved away is not reached either";
}

TEST(CleanFolder, AFolderThatCannotBeListedIsReportedAndLeftAlone)
{
    TempDir parent;
    bool listed = true;
    const std::string output = CleanAndCapture(parent.file("missing"), listed);
    EXPECT_FALSE(listed);
    EXPECT_EQ(CountOf(output, kFailure), 0);
    EXPECT_FALSE(fs::exists(parent.file("missing")));

    listed = false;
    CleanAndCapture(parent.path(), listed);
    EXPECT_TRUE(listed) << "an empty folder can be listed";
    EXPECT_TRUE(fs::exists(parent.path()));
}

TEST(CleanFolder, ThousandsOfFilesInADeepTree)
{
    TempDir cache;
    std::string deep = cache.path();
    // Each level nests in the one before, d0/d1 and so on to d39, which adds 150 characters to the
    // path.
    for (int level = 0; level < 40; ++level) {
        deep += "/d" + std::to_string(level);
        fs::create_directories(deep);
    }
    for (int i = 0; i < 3000; ++i)
        WriteBytes(cache.file("f" + std::to_string(i)), "");
    WriteBytes(deep + "/desktop.ini", "");

    bool listed = false;
    CleanAndCapture(cache.path(), listed);
    EXPECT_TRUE(listed);
    std::vector<std::string> left;
    // The desktop.ini at the bottom keeps all 40 folders above it alive, so only regular files are
    // collected here.
    for (const auto& entry : fs::recursive_directory_iterator(cache.path()))
        if (entry.is_regular_file())
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"desktop.ini"});
}

} // namespace
