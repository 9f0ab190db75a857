/*
 * Tests the Win32 file functions on a POSIX file system: path translation, opening and sharing,
 * reading and seeking, copying, moving, deleting, attributes and wildcard search. Most tests work
 * in a temporary folder owned by the fixture, prepare files by direct means and then compare both
 * the result of a call and its GetLastError code. That code has to be read before another call can
 * replace it. Several tests also look at the files afterwards, to show that a refused call changed
 * nothing.
 */
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One translation: the path as the caller writes it, and the UTF-8 path expected from it.
struct PathCase {
    const wchar_t* windows;
    const char* posix;
};

TEST(ToPosixPath, SeparatorsAndShellLinks)
{
    // Backslashes turn into slashes, while a drive prefix and doubled slashes stay as they are. A
    // final .lnk in either case becomes .desktop, but not when more text follows it and not when
    // it is the whole file name.
    const PathCase cases[] = {
        {L"C:\\Games\\x.exe", "C:/Games/x.exe"},
        {L"/home/u/.local\\share//res//systemset.ini", "/home/u/.local/share//res//systemset.ini"},
        {L"/d/Desktop\\\x6e38\x620f.lnk", "/d/Desktop/\xe6\xb8\xb8\xe6\x88\x8f.desktop"},
        {L"/d/Foo.LNK", "/d/Foo.desktop"},
        {L"/d/Foo.lnk.txt", "/d/Foo.lnk.txt"},
        {L"/d/.lnk", "/d/.lnk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToPosixPath(c.windows), c.posix) << c.posix;
}

TEST(ResolveFilePath, RefusesNamesWindowsRefuses)
{
    std::string out;
    // The quotes are part of the path here, as when a quoted command-line argument is passed on
    // without stripping them.
    EXPECT_FALSE(ResolveFilePath(L"\"/tmp/a b/x.exe\"", out));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_FALSE(ResolveFilePath(L"/tmp/*.txt", out));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // The third argument lets wildcards through, which a search pattern needs and a plain file
    // name must not have.
    EXPECT_TRUE(ResolveFilePath(L"/tmp/*.txt", out, true));
    EXPECT_FALSE(ResolveFilePath(L"", out));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

class FilesTest : public ::testing::Test {
protected:
    TempDir dir;
    // Opens a file of the test folder with no security attributes and no template. The caller owns
    // the handle and has to close it, as an open handle keeps its share mode in force.
    HANDLE open(const std::string& name, DWORD access, DWORD share, DWORD disposition)
    {
        return CreateFileW(dir.wide(name).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

// A path of `length` characters below the test folder, made of folders that really exist, so
// only the path's length can make a call fail.
std::wstring PathOfLength(const TempDir& dir, size_t length)
{
    // Each pass adds 101 characters, a slash and a 100-character folder. With a test folder of 20
    // characters and a length of 290 the path grows to 121 and 222, and a last name of 67
    // characters fills the rest. The length must exceed that of the test folder. No single name
    // passes 100 characters, so the file system's own limit on names does not interfere.
    std::string path = dir.path();
    while (path.size() + 101 < length) {
        path += "/" + std::string(100, 'd');
        // The result is not checked because later calls with another length meet the folders that
        // earlier ones made.
        mkdir(path.c_str(), 0700);
    }
    path += "/" + std::string(length - path.size() - 1, 'f');
    return Utf8ToWide(path);
}

TEST_F(FilesTest, PathsOfMaxPathOrMoreAreRefusedWholeNotCut)
{
    // MAX_PATH counts the terminator, so a path of MAX_PATH - 1 characters is the longest that
    // fits, and one of exactly MAX_PATH is the shortest to be refused.
    const std::wstring fits = PathOfLength(dir, MAX_PATH - 1);
    const std::wstring tooLong = PathOfLength(dir, 290);
    const std::wstring edge = PathOfLength(dir, MAX_PATH);
    ASSERT_EQ(tooLong.size(), 290u);
    const std::wstring source = dir.wide("source");
    WriteBytes(dir.file("source"), "data");

    for (const std::wstring& path : {tooLong, edge}) {
        // Clears the code left by the previous round, so that the first check below cannot pass on
        // a stale value.
        SetLastError(0);
        EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
        EXPECT_FALSE(CopyFileW(source.c_str(), path.c_str(), FALSE));
        EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
        // The source must survive this as well: its content is checked after the loop.
        EXPECT_FALSE(MoveFileExW(source.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(CreateDirectoryW(path.c_str(), nullptr));
        EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(PathFileExistsW(path.c_str()));
    }
    // Nothing was made under the whole name nor under the first MAX_PATH characters of it.
    EXPECT_FALSE(std::filesystem::exists(WideToUtf8(tooLong)));
    // This is the name a silent cut to the buffer size would have produced.
    EXPECT_FALSE(std::filesystem::exists(WideToUtf8(tooLong.substr(0, MAX_PATH - 1))));
    EXPECT_FALSE(std::filesystem::exists(WideToUtf8(edge)));
    EXPECT_EQ(ReadBytes(dir.file("source")), "data");

    // A file made there by other means is neither seen nor deleted.
    WriteBytes(WideToUtf8(tooLong), "kept");
    // The file does exist, so the error has to come from the length of the path and not from a
    // failed lookup.
    EXPECT_FALSE(DeleteFileW(tooLong.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(ReadBytes(WideToUtf8(tooLong)), "kept");

    // One character less is a path like any other.
    EXPECT_TRUE(CopyFileW(source.c_str(), fits.c_str(), FALSE));
    EXPECT_EQ(ReadBytes(WideToUtf8(fits)), "data");
    EXPECT_TRUE(DeleteFileW(fits.c_str()));
}

TEST_F(FilesTest, CreationDispositions)
{
    WriteBytes(dir.file("old"), "content");
    struct Case {
        const char* name;
        DWORD disposition;
        bool ok;
        DWORD error;
        const char* after; // file content afterwards, null when no file
    };
    // The rows run in order in one folder and build on each other: \"old\" keeps its content until
    // the last row empties it, and \"missing\" must still be absent when it comes up the second
    // time.
    const Case cases[] = {
        {"old", CREATE_NEW, false, ERROR_FILE_EXISTS, "content"},
        {"new1", CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"old", OPEN_EXISTING, true, ERROR_SUCCESS, "content"},
        {"missing", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"nofolder/x", OPEN_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"old", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "content"},
        {"new2", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {"missing", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"old", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
    };
    for (const auto& c : cases) {
        HANDLE h = open(c.name, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.name << " " << c.disposition;
        // The code is checked on success too. OPEN_ALWAYS and CREATE_ALWAYS succeed on an existing
        // file but report ERROR_ALREADY_EXISTS, which is how a caller tells an opened file from a
        // new one. A plain success has to reset the code to ERROR_SUCCESS.
        EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
        if (h != INVALID_HANDLE_VALUE) {
            // The handle was opened without sharing, so it has to be closed before the next row
            // can open the same file.
            EXPECT_TRUE(CloseHandle(h));
        }
        if (c.after) {
            EXPECT_EQ(ReadBytes(dir.file(c.name)), c.after) << c.name;
        } else {
            EXPECT_FALSE(PathFileExistsW(dir.wide(c.name).c_str()));
        }
    }
}

TEST_F(FilesTest, NoSharingRefusesEveryOtherOpenAndLeavesTheFileAlone)
{
    WriteBytes(dir.file("log"), "kept");
    HANDLE first = open("log", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // What the newcomer is willing to share makes no difference: the first handle shares nothing,
    // and that alone decides.
    for (DWORD share : {0u, FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE}) {
        EXPECT_EQ(open("log", GENERIC_READ, share, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    // CREATE_ALWAYS empties an existing file, so the refusal must come before the truncation. The
    // content check below would catch the wrong order.
    EXPECT_EQ(open("log", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFileW(dir.wide("log").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadBytes(dir.file("log")), "kept");

    // Another process meets the same lock.
    const pid_t child = fork();
    // The child reports through its exit code, since a failed expectation in it would not reach
    // the parent's results. It leaves by _exit so that it runs neither the exit handlers nor the
    // destructors it inherited from the parent.
    if (child == 0) {
        HANDLE h = open("log", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        _exit(h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(CloseHandle(first));
    // Two readers that both allow reading can coexist, while a writer is refused as long as they
    // hold the file.
    HANDLE reader1 = open("log", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE reader2 = open("log", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(reader1, INVALID_HANDLE_VALUE);
    EXPECT_NE(reader2, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open("log", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    CloseHandle(reader1);
    CloseHandle(reader2);
    // A closed handle must be recognised as such and not closed again.
    EXPECT_FALSE(CloseHandle(reader2));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, ReadWriteSeekAndSize)
{
    HANDLE h = open("data", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello", 5, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), 5u);
    // Writes at the end, where the previous seek left the position, so the size becomes 5 + 2 = 7.
    EXPECT_TRUE(WriteFile(h, "!!", 2, &n, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), 7u);
    // From position 7 a move of -8 would land at -1, which is refused.
    EXPECT_EQ(SetFilePointer(h, -8, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // Three back from the end of 7 is position 4, so the read that follows gets \"o!!\" and stops
    // short of the 16 bytes asked for.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 4u);
    char buffer[16] = {};
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "o!!");
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(n, 0u); // end of file is success with nothing read

    FILETIME written{};
    written.dwHighDateTime = 0x01D2F000;
    // The two null arguments leave the creation and access times out, so only the last write time
    // is set and read back.
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
    FILETIME back{};
    EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &back));
    EXPECT_EQ(back.dwHighDateTime, written.dwHighDateTime);
    EXPECT_EQ(back.dwLowDateTime, written.dwLowDateTime);
    CloseHandle(h);
    EXPECT_EQ(ReadBytes(dir.file("data")), "hello!!");
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, SizeOfFourGibibytesNeedsTheHighPart)
{
    HANDLE h = open("big", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    // 4 GiB plus 3 bytes: the high half is 1 and the low half is 3.
    end.QuadPart = 0x100000003LL;
    ASSERT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h)); // sparse: no disk space is used
    // Without a place for the high half the size cannot be expressed, and the call must fail
    // rather than return the low 3 alone.
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(h, &high), 3u);
    EXPECT_EQ(high, 1u);
    CloseHandle(h);
}

TEST_F(FilesTest, CopyReplacesInOneStepAndKeepsTheMode)
{
    WriteBytes(dir.file("src"), "new build");
    // Gives the source a mode that an ordinary new file would not have, so the check on the copy
    // shows that the mode came along.
    chmod(dir.file("src").c_str(), 0755);
    WriteBytes(dir.file("dst"), "old build");
    // TRUE means fail if the target exists; FALSE below allows it to be replaced.
    EXPECT_FALSE(CopyFileW(dir.wide("src").c_str(), dir.wide("dst").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(CopyFileW(dir.wide("src").c_str(), dir.wide("dst").c_str(), FALSE));
    EXPECT_EQ(ReadBytes(dir.file("dst")), "new build");
    struct stat st {};
    stat(dir.file("dst").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    EXPECT_FALSE(CopyFileW(dir.wide("missing").c_str(), dir.wide("x").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CopyFileW(dir.wide("src").c_str(), (L"\"" + dir.wide("dst") + L"\"").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // Here it is the target's folder that is missing, which gives a different code from a missing
    // source file.
    EXPECT_FALSE(CopyFileW(dir.wide("src").c_str(), dir.wide("no/dst").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Nothing but the two files is left behind.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir.wide() + L"\\*.*").c_str(), &data);
    int count = 0;
    // FindFirstFileW has already delivered the first entry, so the body has to run once before
    // FindNextFileW is asked for more.
    do
        ++count;
    while (FindNextFileW(find, &data));
    FindClose(find);
    EXPECT_EQ(count, 4); // ".", "..", "dst", "src"
}

TEST_F(FilesTest, CopyOverARunningExecutableIsASharingViolation)
{
    // Works on a private copy of a real program, so that the file to be overwritten belongs to the
    // test.
    ASSERT_TRUE(CopyFileW(L"/bin/sleep", dir.wide("running").c_str(), FALSE));
    const std::string before = ReadBytes(dir.file("running"));
    // Kept in a variable because CreateProcessW takes the command line as a writable buffer. The
    // quotes hold the path together as one argument should it contain spaces.
    std::wstring line = L"\"" + dir.wide("running") + L"\" 30";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(dir.wide("running").c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WriteBytes(dir.file("update"), "replacement");
    // The child may still be between spawn and exec; once it runs the file is busy.
    DWORD error = ERROR_SUCCESS;
    for (int i = 0; i < 200 && error != ERROR_SHARING_VIOLATION; ++i) {
        ASSERT_FALSE(ReadBytes(dir.file("running")) == "replacement");
        if (!CopyFileW(dir.wide("update").c_str(), dir.wide("running").c_str(), FALSE))
            error = GetLastError();
        else
            usleep(10000);
    }
    EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    // A refused copy must leave the program's bytes as they were.
    EXPECT_EQ(ReadBytes(dir.file("running")), before);
    TerminateProcess(pi.hProcess, 9);
    // Termination is waited for before the exit code is read, as a process still running has no
    // final code. The 9 is the value handed to TerminateProcess.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 9u);
    CloseHandle(pi.hThread);
    // The process and its first thread come as two separate handles, and each has to be closed.
    CloseHandle(pi.hProcess);
}

TEST_F(FilesTest, FolderAndDeleteErrors)
{
    const std::wstring sub = dir.wide("sub");
    EXPECT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(dir.wide("a/b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The two names show both sides of the link rule. \"Game.lnk\" is translated and finds
    // Game.desktop, while \"f.lnk.desktop\" does not end in .lnk and is used as it stands.
    WriteBytes(dir.file("sub/f.lnk.desktop"), "x");
    WriteBytes(dir.file("sub/Game.desktop"), "x");
    EXPECT_TRUE(PathFileExistsW((sub + L"\\Game.lnk").c_str()));
    EXPECT_FALSE(RemoveDirectoryW(sub.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // DeleteFileW is for files only, so a folder is refused with access denied.
    EXPECT_FALSE(DeleteFileW(sub.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFileW((sub + L"\\Game.lnk").c_str()));
    EXPECT_FALSE(DeleteFileW((sub + L"\\Game.lnk").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Moves the last file out of the folder, which is what allows RemoveDirectoryW to succeed
    // next.
    EXPECT_TRUE(MoveFileExW((sub + L"\\f.lnk.desktop").c_str(), dir.wide("moved").c_str(), 0));
    EXPECT_TRUE(RemoveDirectoryW(sub.c_str()));
    EXPECT_FALSE(RemoveDirectoryW(sub.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    WriteBytes(dir.file("other"), "y");
    // Without the replace flag an existing target stops the move, and the source stays in place
    // for the second try.
    EXPECT_FALSE(MoveFileExW(dir.wide("other").c_str(), dir.wide("moved").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExW(dir.wide("other").c_str(), dir.wide("moved").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadBytes(dir.file("moved")), "y");
}

TEST_F(FilesTest, Attributes)
{
    WriteBytes(dir.file("f"), "x");
    EXPECT_EQ(GetFileAttributesW(dir.wide().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // A plain file carries the archive attribute, and read-only is added to it. Setting
    // FILE_ATTRIBUTE_NORMAL takes read-only away again but leaves archive in the report.
    EXPECT_EQ(GetFileAttributesW(dir.wide("f").c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(SetFileAttributesW(dir.wide("f").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(dir.wide("f").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetFileAttributesW(dir.wide("f").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(dir.wide("f").c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(dir.wide("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder on the way gives ERROR_PATH_NOT_FOUND, while a missing last name gives
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesW(dir.wide("none/f").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Collects the names a pattern matches, in the order they are delivered. The error receives the
// code that ended the search: that of the failed start when nothing could be opened, or that of
// the last FindNextFileW.
std::vector<std::wstring> findAll(const std::wstring& pattern, DWORD& error)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return names;
    }
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(h, &data));
    // Read before FindClose, which could replace the code.
    error = GetLastError();
    FindClose(h);
    return names;
}

TEST_F(FilesTest, FindWithWindowsWildcards)
{
    WriteBytes(dir.file("b"), "");
    WriteBytes(dir.file("a.TXT"), "12345");
    CreateDirectoryW(dir.wide("sub").c_str(), nullptr);
    struct Case {
        std::wstring pattern;
        std::vector<std::wstring> names;
        DWORD error;
    };
    // As on Windows, *.* also matches names without a dot, b.* matches plain b, and case is
    // ignored. A single ? matches every one-character name, including the folder's own dot entry.
    // The expected lists also fix the order of the names.
    const Case cases[] = {
        {dir.wide() + L"\\*.*", {L".", L"..", L"a.TXT", L"b", L"sub"}, ERROR_NO_MORE_FILES},
        {dir.wide() + L"/*", {L".", L"..", L"a.TXT", L"b", L"sub"}, ERROR_NO_MORE_FILES},
        {dir.wide() + L"\\*.txt", {L"a.TXT"}, ERROR_NO_MORE_FILES},
        {dir.wide() + L"\\b.*", {L"b"}, ERROR_NO_MORE_FILES},
        {dir.wide() + L"\\?", {L".", L"b"}, ERROR_NO_MORE_FILES},
        {dir.wide() + L"\\a.TXT", {L"a.TXT"}, ERROR_NO_MORE_FILES},
        {dir.wide() + L"\\sub\\*.*", {L".", L".."}, ERROR_NO_MORE_FILES},
        {dir.wide() + L"\\*.exe", {}, ERROR_FILE_NOT_FOUND},
        {dir.wide() + L"\\none\\*.*", {}, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(findAll(c.pattern, error), c.names) << WideToUtf8(c.pattern);
        EXPECT_EQ(error, c.error) << WideToUtf8(c.pattern);
    }
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir.wide() + L"\\a.*").c_str(), &data);
    // The first result is filled in by FindFirstFileW itself. The 5 is the length of the text
    // written to a.TXT.
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    FindClose(h);
}

// Links are reported and removed as links: a walk over the listing never reaches what they
// point to, and nothing done to the link changes its target.
TEST_F(FilesTest, SymbolicLinksAreNeverFollowed)
{
    // A second folder outside the searched one, so that anything reached through a link shows up
    // as a change there.
    TempDir outside;
    WriteBytes(outside.file("kept"), "outside");
    // Read-only on purpose: clearing the attributes through the link would make the target
    // writable, and the later mode check would see it.
    ASSERT_EQ(chmod(outside.file("kept").c_str(), 0444), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), dir.file("to_folder").c_str()), 0);
    ASSERT_EQ(symlink(outside.file("kept").c_str(), dir.file("to_file").c_str()), 0);
    // The target never exists, so any call that resolves the link first would fail on this one.
    ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);

    for (const char* name : {"to_folder", "to_file", "dangling"}) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(dir.wide(name).c_str(), &data);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT) << name;
        EXPECT_EQ(data.nFileSizeLow, 0u) << name;
        FindClose(h);
        EXPECT_EQ(GetFileAttributesW(dir.wide(name).c_str()), FILE_ATTRIBUTE_REPARSE_POINT) << name;
        EXPECT_TRUE(SetFileAttributesW(dir.wide(name).c_str(), FILE_ATTRIBUTE_NORMAL)) << name;
    }
    DWORD error = 0;
    EXPECT_EQ(findAll(dir.wide() + L"\\*.*", error),
              (std::vector<std::wstring>{L".", L"..", L"dangling", L"to_file", L"to_folder"}));
    struct stat st {};
    ASSERT_EQ(stat(outside.file("kept").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "the target's permissions stay";

    // A link to a folder goes the same way as a link to a file, although DeleteFileW refuses a
    // real folder.
    for (const char* name : {"to_folder", "to_file", "dangling"})
        EXPECT_TRUE(DeleteFileW(dir.wide(name).c_str())) << name;
    EXPECT_EQ(findAll(dir.wide() + L"\\*.*", error), (std::vector<std::wstring>{L".", L".."}));
    EXPECT_EQ(ReadBytes(outside.file("kept")), "outside");
}

} // namespace
