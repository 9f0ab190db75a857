/*
 * Exercises file access through CFile on real files, CMemFile on memory blocks and CFileFind on a
 * folder listing. Tests that touch the disk work in their own temporary folder. Failures arrive in
 * two ways: Open returns FALSE and fills the exception object it was given, while the CFile
 * constructor, Write and Seek throw a pointer that the catching code must release with Delete.
 * Within a test the file position carries over from call to call, so the order of reads, writes
 * and seeks matters.
 */
#include "platform/afx/cfile.h"
#include "platform/afx/cfilefind.h"
#include "platform/afx/cmemfile.h"
#include "platform/afx/exceptions.h"
#include "platform/core/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The size includes the terminating null and must not exceed the 256 characters of the buffer.
// Smaller values show how a long message is cut.
std::wstring message(const CException& e, UINT size = 256)
{
    wchar_t buffer[256];
    e.GetErrorMessage(buffer, size);
    return buffer;
}

TEST(CFile, OpenReadWriteSeek)
{
    TempDir dir;
    const std::wstring path = dir.wide("data.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetLength(), 6u);
    // Two back from the end of 6 bytes is position 4, so the read below asks for 8 bytes and gets
    // the 2 that remain.
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.GetFileName(), L"data.bin");

    CFile second;
    CFileException error;
    // The first file was opened with shareExclusive, so this open fails although it would itself
    // share everything. After Close the same path opens.
    EXPECT_FALSE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_SHARING_VIOLATION));
    file.Close();
    EXPECT_TRUE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(second.GetLength(), 6u);
}

TEST(CFile, FailuresAsExceptions)
{
    TempDir dir;
    const std::wstring missing = dir.wide("missing.txt");
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(message(error), missing + L" was not found.");
    // A size of 5 leaves room for 4 characters and the terminator.
    EXPECT_EQ(message(error, 5), missing.substr(0, 4));
    try {
        CFile thrown(missing.c_str(), CFile::modeRead);
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST(CMemFile, AttachedBlockReadsAndNeverGrows)
{
    BYTE block[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    CMemFile file;
    // The growth size of 0 fixes the block at its 10 bytes. The file works directly on the array,
    // so writes show up in it.
    file.Attach(block, sizeof block, 0);
    EXPECT_EQ(file.GetLength(), 10u);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
    EXPECT_EQ(file.Read(buffer, 4), 3u);
    // Reading at the end gives 0 bytes and is not an error.
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    // Two bytes from position 8 end exactly at 10, the last place that fits. The single byte
    // written next would need an eleventh and throws.
    file.Seek(8, CFile::begin);
    file.Write("ab", 2); // within the block: allowed
    EXPECT_EQ(block[8], 'a');
    try {
        file.Write("c", 1);
        ADD_FAILURE() << "grew a fixed block";
    } catch (CMemoryException* e) {
        EXPECT_EQ(message(*e), L"Out of memory.");
        e->Delete();
    }
    try {
        file.Seek(-1, CFile::begin);
        ADD_FAILURE() << "seek before the start";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    // Detach hands the array back, so the file no longer refers to it when both go out of scope.
    EXPECT_EQ(file.Detach(), block);
}

TEST(CMemFile, OwnBlockGrows)
{
    // 4 is the growth step. The second write already takes the length from 3 to 6, so the block
    // has to be enlarged several times on the way to 15.
    CMemFile file(4);
    for (int i = 0; i < 5; ++i)
        file.Write("xyz", 3);
    EXPECT_EQ(file.GetLength(), 15u);
    file.SeekToBegin();
    // The 16 zeroed characters leave a terminator after the 15 bytes read, which the string
    // comparison needs.
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 16), 15u);
    EXPECT_STREQ(buffer, "xyzxyzxyzxyzxyz");
}

TEST(CFileFind, LastEntryIsStillValid)
{
    TempDir dir;
    WriteBytes(dir.file("a.txt"), "12345");
    mkdir(dir.file("sub").c_str(), 0755);
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((dir.wide() + L"\\*.*").c_str()));
    std::vector<std::wstring> seen;
    BOOL more = TRUE;
    while (more) {
        // FindNextFile must run before the first entry can be read. It returns FALSE together with
        // the last entry, so the entry is recorded before the loop condition is tested; stopping
        // at once would lose "sub".
        more = finder.FindNextFile();
        seen.push_back(finder.GetFileName().str() + (finder.IsDots() ? L"(dots)" : finder.IsDirectory() ? L"(dir)" : L""));
        if (finder.GetFileName() == L"a.txt") {
            EXPECT_EQ(finder.GetLength(), 5u);
            EXPECT_EQ(finder.GetFilePath(), dir.wide() + L"\\a.txt");
            EXPECT_EQ(finder.GetFileTitle(), L"a");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L".(dots)", L"..(dots)", L"a.txt", L"sub(dir)"}));
    EXPECT_EQ(finder.GetFileName(), L"sub"); // still the last entry after FALSE
    finder.Close();
    // A missing folder and a pattern without matches both make FindFile return FALSE.
    EXPECT_FALSE(finder.FindFile((dir.wide() + L"\\none\\*.*").c_str()));
    EXPECT_FALSE(finder.FindFile((dir.wide() + L"\\*.exe").c_str()));
}

} // namespace
