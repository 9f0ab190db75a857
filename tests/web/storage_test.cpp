/*
 * Tests storages that live on disk as a folder with one file per stream, from creation through
 * reading and writing to removal. Temporary ones, made with a null name, must vanish with their
 * last release or with their process, while named ones stay. The process test points TMPDIR at the
 * fixture's own folder, ends forked children in different ways and counts the storage folders left
 * behind.
 */
#include "platform/com/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/com/objbase.h"
#include "platform/core/cstring.h"
#include "tests/support/temp_dir.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// GetName hands over an allocated string, which is freed here once converted. For these storages
// the name is the folder's path, so it can go straight to Exists.
std::string NameOf(IStorage* storage)
{
    LPOLESTR name = nullptr;
    EXPECT_EQ(storage->GetName(&name), S_OK);
    std::string result = WideToUtf8(name);
    CoTaskMemFree(name);
    return result;
}

class StorageTest : public ::testing::Test {
protected:
    // Must be declared before dir_, which is initialised from it.
    TempDir temp_;
    const std::string dir_ = temp_.path();
};

TEST_F(StorageTest, TemporaryStorageHoldsStreamsUntilItsLastRelease)
{
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage), S_OK);
    std::string folder = NameOf(storage);
    EXPECT_TRUE(Exists(folder));

    const char data[] = "control state";
    // The size includes the terminating null, 14 bytes in all, so the buffer read back compares as
    // a C string.
    ASSERT_EQ(storage->WriteStream(L"Contents", data, sizeof data), S_OK);
    char buffer[64] = {};
    ULONG size = 0;
    ASSERT_EQ(storage->ReadStream(L"Contents", buffer, sizeof buffer, &size), S_OK);
    EXPECT_EQ(size, sizeof data);
    EXPECT_STREQ(buffer, data);
    // Three bytes cannot hold the 14 stored, and the call must fail rather than return a cut-off
    // stream.
    EXPECT_EQ(storage->ReadStream(L"Contents", buffer, 3, &size), E_OUTOFMEMORY);
    EXPECT_EQ(storage->ReadStream(L"Missing", buffer, sizeof buffer, &size), STG_E_FILENOTFOUND);
    // A stream name becomes a file name inside the folder, so one that climbs out of it has to be
    // refused.
    EXPECT_EQ(storage->WriteStream(L"../escape", data, sizeof data), STG_E_INVALIDNAME);
    EXPECT_EQ(storage->Commit(STGC_DEFAULT), S_OK);

    // Raises the count to 2, so the first release below must leave the folder and only the second
    // removes it.
    storage->AddRef();
    storage->Release();
    EXPECT_TRUE(Exists(folder)) << "still referenced";
    storage->Release();
    EXPECT_FALSE(Exists(folder));
}

TEST_F(StorageTest, NamedStorageIsReplacedOnlyWithCreateAndOnlyIfItIsOne)
{
    std::wstring name = Utf8ToWide(dir_ + "/doc");
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(name.c_str(), STGM_READWRITE, 0, &storage), S_OK);
    ASSERT_EQ(storage->WriteStream(L"Old", "x", 1), S_OK);
    storage->Release();
    EXPECT_TRUE(Exists(dir_ + "/doc/Old")) << "a named storage stays";

    // Without STGM_CREATE an existing storage is an error; with it, the next call starts over and
    // the old stream is gone.
    EXPECT_EQ(StgCreateDocfile(name.c_str(), STGM_READWRITE, 0, &storage), STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_READWRITE, 0, &storage), S_OK);
    EXPECT_FALSE(Exists(dir_ + "/doc/Old"));
    storage->Release();

    // A folder that is not a storage (the user's own) is never emptied.
    ASSERT_EQ(mkdir((dir_ + "/mine").c_str(), 0700), 0);
    ASSERT_EQ(std::system(("touch '" + dir_ + "/mine/keep'").c_str()), 0);
    std::wstring mine = Utf8ToWide(dir_ + "/mine");
    EXPECT_EQ(StgCreateDocfile(mine.c_str(), STGM_CREATE | STGM_READWRITE, 0, &storage), STG_E_ACCESSDENIED);
    EXPECT_TRUE(Exists(dir_ + "/mine/keep"));
}

TEST_F(StorageTest, ReadOnlyCreationIsRefused)
{
    // Starts non-null so the check below shows that a refused call clears the pointer.
    IStorage* storage = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(StgCreateDocfile(nullptr, STGM_READ, 0, &storage), STG_E_INVALIDFLAG);
    EXPECT_EQ(storage, nullptr);
}

} // namespace

namespace {

// The temporary storages below `folder`.
std::vector<std::string> StoragesIn(const std::string& folder)
{
    std::vector<std::string> found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("morvane-storage-", 0) == 0)
                found.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return found;
}

// Runs `body` in a child process made by fork() and waits for it; its wait status.
template <typename Body>
int InChild(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        body();
        // Ends the child here without exit handlers or static destructors; otherwise it would
        // return into the test and run the rest of it a second time. A body may also end the
        // process itself.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

IStorage* CreateTemporary()
{
    IStorage* storage = nullptr;
    return StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage) == S_OK ? storage
                                                                                                              : nullptr;
}

}  // namespace

TEST_F(StorageTest, NoTemporaryStorageOutlivesItsProcess)
{
    const char* previous = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer getenv returned; from here on previous only
    // tells whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", dir_.c_str(), 1);

    // Ended by exit() with the storage never released, as a dialog that quits the program does.
    const int exited = InChild([] {
        static IStorage* const kept = CreateTemporary();  // still referenced when the process ends
        // std::exit runs exit handlers and static destructors, which _exit skips, so cleanup at
        // process end gets its chance. Status 1 is kept for a storage that could not be made.
        if (kept)
            std::exit(0);
        _exit(1);
    });
    EXPECT_TRUE(WIFEXITED(exited) && WEXITSTATUS(exited) == 0);
    EXPECT_EQ(StoragesIn(dir_), std::vector<std::string>{});

    // Killed: its storage stays until the next process makes one.
    IStorage* mine = CreateTemporary();
    ASSERT_NE(mine, nullptr);
    const std::string myFolder = NameOf(mine);
    const int killed = InChild([] {
        // SIGKILL cannot be caught, so no cleanup runs in the child. If creation fails, the child
        // exits normally and the WIFSIGNALED check reports it.
        if (CreateTemporary())
            raise(SIGKILL);
    });
    EXPECT_TRUE(WIFSIGNALED(killed));
    // Two folders: the one this process holds and the one the killed child left.
    EXPECT_EQ(StoragesIn(dir_).size(), 2u);
    // Creating a storage is what sweeps up the dead child's folder. The new one goes with its
    // release, leaving only myFolder.
    const int next = InChild([] {
        IStorage* storage = CreateTemporary();
        if (!storage)
            _exit(1);
        storage->Release();
    });
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0);
    // The killed process's storage is gone; this process's own, still in use, is not.
    EXPECT_EQ(StoragesIn(dir_), std::vector<std::string>{myFolder});
    mine->Release();
    EXPECT_EQ(StoragesIn(dir_), std::vector<std::string>{});

    // A variable that was unset is removed again rather than left as an empty string, which is a
    // different state.
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
