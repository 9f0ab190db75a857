// Folder handles: every call acts on one entry of an open folder and never follows a link.
#include "platform/core/errors.h"
#include "platform/core/folder_files.h"
#include "platform/core/handles.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FolderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.file("sub/inner"));
        WriteBytes(dir.file("file"), "data");
        WriteBytes(dir.file("sub/inner/deep"), "deep");
        WriteBytes(outside.file("precious"), "keep me");
        ASSERT_EQ(chmod(outside.file("precious").c_str(), 0444), 0);
        ASSERT_EQ(symlink(outside.path().c_str(), dir.file("to_folder").c_str()), 0);
        ASSERT_EQ(symlink(outside.file("precious").c_str(), dir.file("to_file").c_str()), 0);
        folder = OpenFolderW(nullptr, dir.wide().c_str());
        ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    }
    void TearDown() override { CloseHandle(folder); }

    std::vector<std::pair<std::wstring, DWORD>> List(HANDLE h)
    {
        std::vector<std::pair<std::wstring, DWORD>> entries;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileInFolderW(h, &data);
        if (find == INVALID_HANDLE_VALUE)
            return entries;
        do
            entries.emplace_back(data.cFileName, data.dwFileAttributes);
        while (FindNextFileW(find, &data));
        FindClose(find);
        return entries;
    }

    TempDir dir;
    TempDir outside;
    HANDLE folder = INVALID_HANDLE_VALUE;
};

TEST_F(FolderFiles, ListsNamesAndKindsInTheOrderOfAListingEveryTime)
{
    const std::vector<std::pair<std::wstring, DWORD>> expected = {
        {L".", FILE_ATTRIBUTE_DIRECTORY},      {L"..", FILE_ATTRIBUTE_DIRECTORY},
        {L"file", FILE_ATTRIBUTE_ARCHIVE},     {L"sub", FILE_ATTRIBUTE_DIRECTORY},
        {L"to_file", FILE_ATTRIBUTE_REPARSE_POINT}, {L"to_folder", FILE_ATTRIBUTE_REPARSE_POINT},
    };
    EXPECT_EQ(List(folder), expected);
    EXPECT_EQ(List(folder), expected) << "a second listing starts at the beginning again";
}

TEST_F(FolderFiles, ALinkIsNeverOpenedAsAFolder)
{
    const struct {
        HANDLE parent;
        std::wstring name;
        DWORD error;
    } cases[] = {
        {nullptr, dir.wide("to_folder"), ERROR_DIRECTORY},
        {nullptr, dir.wide("to_folder") + L"\\", ERROR_DIRECTORY}, // a trailing separator does not follow it
        {nullptr, dir.wide("file"), ERROR_DIRECTORY},
        {nullptr, dir.wide("missing"), ERROR_PATH_NOT_FOUND},
        {folder, L"to_folder", ERROR_DIRECTORY},
        {folder, L"file", ERROR_DIRECTORY},
        {folder, L"sub\\inner", ERROR_INVALID_NAME}, // one name at a time
        {folder, L"..", ERROR_INVALID_NAME},
        {INVALID_HANDLE_VALUE, L"sub", ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        SetLastError(0);
        EXPECT_EQ(OpenFolderW(c.parent, c.name.c_str()), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    HANDLE sub = OpenFolderW(folder, L"sub");
    ASSERT_NE(sub, INVALID_HANDLE_VALUE);
    HANDLE inner = OpenFolderW(sub, L"inner");
    ASSERT_NE(inner, INVALID_HANDLE_VALUE);
    EXPECT_EQ(List(inner).back().first, L"deep");
    CloseHandle(inner);
    CloseHandle(sub);
}

TEST_F(FolderFiles, ChangesAndDeletionsReachTheEntryNeverALinksTarget)
{
    EXPECT_EQ(GetFileAttributesInFolderW(folder, L"to_file"), FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_TRUE(SetFileAttributesInFolderW(folder, L"to_file", FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(RemoveDirectoryInFolderW(folder, L"to_folder"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_TRUE(DeleteFileInFolderW(folder, L"to_folder"));
    EXPECT_TRUE(DeleteFileInFolderW(folder, L"to_file"));
    struct stat st {};
    ASSERT_EQ(stat(outside.file("precious").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(ReadBytes(outside.file("precious")), "keep me");

    ASSERT_EQ(chmod(dir.file("file").c_str(), 0444), 0);
    EXPECT_EQ(GetFileAttributesInFolderW(folder, L"file"), DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(SetFileAttributesInFolderW(folder, L"file", FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesInFolderW(folder, L"file"), DWORD(FILE_ATTRIBUTE_ARCHIVE));

    // A file held without sharing stays, as on Windows; a folder is no file; a full folder stays.
    HANDLE held = CreateFileW(dir.wide("file").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileInFolderW(folder, L"file"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
    EXPECT_TRUE(DeleteFileInFolderW(folder, L"file"));
    EXPECT_FALSE(DeleteFileInFolderW(folder, L"sub"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(RemoveDirectoryInFolderW(folder, L"sub"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileInFolderW(folder, L"missing"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(List(folder).size(), 3u); // ".", "..", "sub"
}

TEST_F(FolderFiles, AFolderOpenStaysTheSameFolderWhenItsPathIsSwappedForALink)
{
    HANDLE sub = OpenFolderW(folder, L"sub");
    ASSERT_NE(sub, INVALID_HANDLE_VALUE);
    fs::rename(dir.file("sub"), dir.file("moved"));
    ASSERT_EQ(symlink(outside.path().c_str(), dir.file("sub").c_str()), 0);
    EXPECT_EQ(List(sub).back().first, L"inner");
    EXPECT_FALSE(DeleteFileInFolderW(sub, L"precious"));
    EXPECT_EQ(ReadBytes(outside.file("precious")), "keep me");
    CloseHandle(sub);
}

} // namespace
