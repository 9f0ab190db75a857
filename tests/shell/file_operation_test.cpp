/*
 * Deletes files and folders through SHFileOperationW inside a throwaway home and checks on disk
 * where they went. SetUp has to run first, as it makes a work folder for the test and works out
 * the path of the home's Trash. A test then creates items with Touch, passes their paths to
 * Delete, which builds the list and makes the call, and looks at both places. With FOF_ALLOWUNDO
 * an item moves to Trash/files and gets a record in Trash/info; without it the item is gone for
 * good.
 */
#include "platform/shell/shellapi.h"
#include "platform/core/cstring.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FileOperation : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = &ThrowawayHome::Get();
        work = home->Home() + "/work-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(work);
        trash = home->DataHome() + "/Trash";
    }
    // Removes the work folder but not what went to the trash, so tests should use item names of
    // their own.
    void TearDown() override { fs::remove_all(work); }

    static void Touch(const std::string& path, const std::string& content = "data")
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << content;
    }
    // Runs FO_DELETE on the given paths (double-null-terminated list built here).
    static int Delete(const std::vector<std::string>& paths, FILEOP_FLAGS flags)
    {
        // Each path is followed by a null and the list by one more: "a" and "b" become a, null, b,
        // null, null. With no paths a lone null remains, an empty list, which the call must
        // refuse. `list` has to outlive the call, because pFrom points into it.
        std::wstring list;
        for (const std::string& p : paths) {
            list += Utf8ToWide(p);
            list += L'\0';
        }
        list += L'\0';
        SHFILEOPSTRUCTW op{};
        op.wFunc = FO_DELETE;
        op.pFrom = list.c_str();
        op.fFlags = flags;
        return SHFileOperationW(&op);
    }
    // A record that does not exist reads as an empty string, so the searches in it fail and no
    // separate check for the file is needed.
    std::string TrashInfo(const std::string& name) const
    {
        std::ifstream in(trash + "/info/" + name + ".trashinfo");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const ThrowawayHome* home = nullptr;
    std::string work;
    std::string trash;
};

const FILEOP_FLAGS kToTrash = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO;

TEST_F(FileOperation, FileGoesToTheTrashWithItsInfo)
{
    std::string file = work + "/a file 卸载.txt";
    Touch(file, "keep me");
    // The caller's form: backslashes as separators.
    std::string windowsForm = file;
    // The call has to turn these back into slashes; on this platform a backslash would otherwise
    // be an ordinary character in one long file name.
    std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
    ASSERT_EQ(Delete({windowsForm}, kToTrash), 0);
    EXPECT_FALSE(fs::exists(file));
    std::ifstream restored(trash + "/files/a file 卸载.txt");
    std::string content;
    std::getline(restored, content);
    EXPECT_EQ(content, "keep me");
    std::string info = TrashInfo("a file 卸载.txt");
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
    EXPECT_NE(info.find("Path="), std::string::npos);
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);
}

TEST_F(FileOperation, FolderGoesToTheTrashWithItsTree)
{
    std::string folder = work + "/tree";
    Touch(folder + "/res/uninstall.ico");
    Touch(folder + "/morvane/deep/x.bin");
    ASSERT_EQ(Delete({folder}, kToTrash), 0);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(trash + "/files/tree/res/uninstall.ico"));
    EXPECT_TRUE(fs::exists(trash + "/files/tree/morvane/deep/x.bin"));
    EXPECT_TRUE(fs::exists(trash + "/info/tree.trashinfo"));
}

TEST_F(FileOperation, LinkNameMeansItsDesktopEntry)
{
    Touch(work + "/Zelqo《Morvane》.desktop");
    // No .lnk file exists here. The name must be mapped to the .desktop file beside it, and that
    // file goes to the trash under its real name.
    ASSERT_EQ(Delete({work + "/Zelqo《Morvane》.lnk"}, kToTrash), 0);
    EXPECT_FALSE(fs::exists(work + "/Zelqo《Morvane》.desktop"));
    EXPECT_TRUE(fs::exists(trash + "/files/Zelqo《Morvane》.desktop"));
}

TEST_F(FileOperation, WithoutUndoDeletesForGood)
{
    std::string folder = work + "/gone-for-good";
    Touch(folder + "/sub/file");
    ASSERT_EQ(Delete({folder}, FOF_SILENT | FOF_NOCONFIRMATION), 0);
    EXPECT_FALSE(fs::exists(folder));
    // Being gone from the work folder is not enough: a move to the trash would look the same
    // there.
    EXPECT_FALSE(fs::exists(trash + "/files/gone-for-good"));
}

TEST_F(FileOperation, SeveralItemsAndFailures)
{
    Touch(work + "/one");
    Touch(work + "/two");
    EXPECT_EQ(Delete({work + "/one", work + "/two"}, kToTrash), 0);
    EXPECT_FALSE(fs::exists(work + "/one"));
    EXPECT_FALSE(fs::exists(work + "/two"));

    EXPECT_EQ(Delete({work + "/missing"}, kToTrash), 2); // ERROR_FILE_NOT_FOUND
    // A path that does not exist gives the same error whether or not the trash is asked for.
    EXPECT_EQ(Delete({work + "/missing"}, FOF_NOCONFIRMATION), 2);
    EXPECT_NE(Delete({}, kToTrash), 0);

    SHFILEOPSTRUCTW copy{};
    copy.wFunc = FO_COPY;
    // The written null and the literal's own terminator make a well-formed list, so the refusal is
    // due to the operation and not to the list.
    copy.pFrom = L"/x\0";
    EXPECT_NE(SHFileOperationW(&copy), 0);
    EXPECT_NE(SHFileOperationW(nullptr), 0);
}

} // namespace
