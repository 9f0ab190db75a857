// What a writer killed between writing its temporary file and renaming it leaves behind is
// removed by the next write of the same file, through each caller of the atomic replacement (the
// registry's hive, a settings file); a temporary file a live writer holds, other files' ones,
// names that are not a temporary file's and a link are left alone.
#include "platform/core/errors.h"
#include "platform/core/profile.h"
#include "platform/core/registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

TEST(AtomicWrite, TheNextWriteRemovesWhatAKilledWriterLeft)
{
    struct Writer {
        const char* what;
        const char* file;  // the name written in the folder
        std::function<bool(const TempDir&)> write;
    };
    const Writer writers[] = {
        {"the user hive", "user.reg",
         [](const TempDir& dir) {
             setenv("MORVANE_USER_HIVE_DIR", dir.path().c_str(), 1);
             HKEY key = nullptr;
             if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\T", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
                 return false;
             DWORD value = 7;
             LONG rc = RegSetValueExW(key, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
             RegCloseKey(key);
             return rc == ERROR_SUCCESS;
         }},
        {"a settings file", "systemset.ini",
         [](const TempDir& dir) {
             return WritePrivateProfileStringW(L"Start", L"firststart", L"0", dir.wide("systemset.ini").c_str()) !=
                    FALSE;
         }},
    };
    for (const Writer& writer : writers) {
        TempDir dir;
        const std::string name = writer.file;
        const std::string stale[] = {"." + name + ".Ab12Cd", "." + name + ".000000"};
        const std::string live = "." + name + ".LiveW1";
        const std::string kept[] = {"." + name + ".Ab12C", "." + name + ".Ab12Cd7", name + ".Ab12Cd",
                                    ".other.reg.Ab12Cd", "." + name + ".Ab-2Cd"};
        for (const std::string& file : stale)
            WriteBytes(dir.file(file), "half a write");
        for (const std::string& file : kept)
            WriteBytes(dir.file(file), "not ours");
        WriteBytes(dir.file("outside"), "keep me");
        const std::string link = "." + name + ".Link01";
        ASSERT_EQ(symlink(dir.file("outside").c_str(), dir.file(link).c_str()), 0);
        // A writer at work holds its temporary file locked.
        WriteBytes(dir.file(live), "being written");
        int held = open(dir.file(live).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);

        ASSERT_TRUE(writer.write(dir)) << writer.what;
        EXPECT_TRUE(Exists(dir.file(name))) << writer.what;
        for (const std::string& file : stale)
            EXPECT_FALSE(Exists(dir.file(file))) << writer.what << ": " << file;
        for (const std::string& file : kept)
            EXPECT_EQ(ReadBytes(dir.file(file)), "not ours") << writer.what << ": " << file;
        EXPECT_EQ(ReadBytes(dir.file(live)), "being written") << writer.what << ": the live writer's file";
        EXPECT_TRUE(Exists(dir.file(link))) << writer.what << ": a link is no temporary file of ours";
        EXPECT_EQ(ReadBytes(dir.file("outside")), "keep me") << writer.what;

        // Once its writer is gone, the next write takes it too.
        close(held);
        ASSERT_TRUE(writer.write(dir)) << writer.what;
        EXPECT_FALSE(Exists(dir.file(live))) << writer.what;
    }
    unsetenv("MORVANE_USER_HIVE_DIR");
}

}  // namespace
