/*
 * Runs the registry functions against hive files in temporary folders, which SetUp selects through
 * environment variables. The tests create keys and values, reopen them through fresh handles, and
 * in places read the hive file itself to check its text form. Handles from create or RegOpenKeyExW
 * belong to the caller and are given back with RegCloseKey. Two tests fork, because sharing
 * between processes and the rights of an ordinary user cannot be shown inside one process.
 */
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    TempDir user;
    TempDir machine;
    // The variables are process-wide and outlive a test, so they are overwritten before each one;
    // the folders they named before have been removed with the previous fixture.
    void SetUp() override
    {
        setenv("MORVANE_USER_HIVE_DIR", user.path().c_str(), 1);
        setenv("MORVANE_MACHINE_HIVE_DIR", machine.path().c_str(), 1);
    }
    std::string userHive() { return user.file("user.reg"); }

    // Gives null when the call fails; pass rc to learn why. The caller closes the returned key.
    static HKEY create(HKEY root, const wchar_t* path, DWORD* disposition = nullptr, LONG* rc = nullptr)
    {
        HKEY key = nullptr;
        const LONG r = RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, disposition);
        if (rc)
            *rc = r;
        return key;
    }
    // The size is in bytes and includes the terminator. A failed ASSERT here returns from this
    // helper, and the calling test goes on.
    static void setString(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
    {
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    // Turns any failure into the text <missing>, whether the value is absent, the key is gone or
    // the data exceeds 260 characters. The zeroed buffer keeps the result terminated.
    static std::wstring getString(HKEY key, const wchar_t* name)
    {
        wchar_t buffer[260] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
            return L"<missing>";
        return buffer;
    }
};

TEST_F(RegistryTest, KeysAndValuesSurviveReopening)
{
    DWORD disposition = 0;
    HKEY key = create(HKEY_CURRENT_USER, L"Software\\Zelqo\\morvane\\Settings", &disposition);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Quotes, backslash, brackets, = and % may clash with the syntax of a text hive, so this value
    // shows that such characters survive the round trip.
    setString(key, L"DisplayName", L"\x6e38\x620f \"quoted\" \\ [x]=%");
    setString(key, L"Path", L"%APPDATA%\\x", REG_EXPAND_SZ);
    const DWORD count = 1001;
    ASSERT_EQ(RegSetValueExW(key, L"count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4), ERROR_SUCCESS);
    // A zero byte and a newline show that binary data is neither cut at a null nor broken at a
    // line end.
    const BYTE blob[] = {0, 1, 0xfe, '\n'};
    ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, blob, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle has to be recognised as such, not closed a second time.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    // Different case finds the same key. The hive text checked at the end still has the spelling
    // used at creation.
    RegCloseKey(create(HKEY_CURRENT_USER, L"software\\ZELQO\\Morvane\\settings", &disposition));
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Nobody created Software\Zelqo by itself; it came into being as a parent of the longer path.
    HKEY intermediate = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zelqo", 0, KEY_READ, &intermediate), ERROR_SUCCESS);
    RegCloseKey(intermediate);

    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\zelqo\\MORVANE\\Settings", 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_EQ(getString(again, L"displayname"), L"\x6e38\x620f \"quoted\" \\ [x]=%");
    EXPECT_EQ(getString(again, L"Path"), L"%APPDATA%\\x");
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(again, L"count", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1001u);
    BYTE back[8] = {};
    size = sizeof back;
    EXPECT_EQ(RegQueryValueExW(again, L"Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(back, blob, 4), 0);
    // The refusal comes from the handle, which was opened with KEY_READ; the same user could write
    // through a handle with more rights.
    EXPECT_EQ(RegSetValueExW(again, L"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_ACCESS_DENIED);
    RegCloseKey(again);

    // The hive is readable text.
    const std::string text = ReadBytes(userHive());
    EXPECT_NE(text.find("[Software\\Zelqo\\morvane\\Settings]\n"), std::string::npos) << text;
    // A DWORD is written as eight hex digits: 1001 is 0x3e9.
    EXPECT_NE(text.find("\"count\"=dword:000003e9\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, QuerySizeRules)
{
    HKEY key = create(HKEY_CURRENT_USER, L"Software\\T");
    setString(key, L"name", L"abcdef");
    // Six characters and the terminator, in bytes: 28 where wchar_t takes four.
    const DWORD full = 7 * sizeof(wchar_t);
    DWORD size = 0;
    // Without a data pointer the call succeeds and just reports the size needed.
    EXPECT_EQ(RegQueryValueExW(key, L"name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, full);
    wchar_t small[3];
    size = sizeof small;
    // A buffer that is too small gives an error, but size still receives the full length, so a
    // caller can allocate and retry.
    EXPECT_EQ(RegQueryValueExW(key, L"name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, full);
    EXPECT_EQ(RegQueryValueExW(key, L"none", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nothing", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    // Value names ignore case on deletion too, so the second call finds nothing left.
    EXPECT_EQ(RegDeleteValueW(key, L"NAME"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"name"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingKeys)
{
    HKEY leaf = create(HKEY_CURRENT_USER, L"Software\\Zelqo\\morvane\\Leaf");
    RegCloseKey(create(HKEY_CURRENT_USER, L"Software\\Zelqo\\other"));
    setString(leaf, L"v", L"1");
    // RegDeleteKeyW refuses a key that still has subkeys, here Leaf. SHDeleteKeyW further down
    // removes the whole branch.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Zelqo\\morvane"), ERROR_ACCESS_DENIED);

    HKEY zelqo = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zelqo", 0, KEY_READ, &zelqo), ERROR_SUCCESS);
    wchar_t name[16];
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        // length goes in as the buffer's capacity and comes out as the name's length, so it has to
        // be reset on every pass.
        DWORD length = 16;
        const LONG rc = RegEnumKeyExW(zelqo, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        names.emplace_back(name, length);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"morvane", L"other"}));
    // Three characters cannot hold "morvane" and its terminator.
    DWORD tiny = 3;
    EXPECT_EQ(RegEnumKeyExW(zelqo, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Zelqo\\morvane"), ERROR_SUCCESS);
    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Zelqo\\morvane"), ERROR_FILE_NOT_FOUND);
    // leaf is still open although its key went with the branch. Reading through it fails, writing
    // reports ERROR_KEY_DELETED, and the handle itself must still be closed.
    EXPECT_EQ(getString(leaf, L"v"), L"<missing>");
    DWORD d = 0;
    EXPECT_EQ(RegSetValueExW(leaf, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(zelqo, L"other"), ERROR_SUCCESS);
    RegCloseKey(zelqo);
    RegCloseKey(leaf);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    RegCloseKey(create(HKEY_CURRENT_USER, L"Software\\C"));
    // Opens its own handle and writes 20 values. The id in the name keeps the writers apart, so an
    // overwritten update shows up as a missing value.
    auto writer = [](int id) {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\C", 0, KEY_ALL_ACCESS, &key);
        for (DWORD i = 0; i < 20; ++i) {
            const std::wstring name = L"w" + std::to_wstring(id) + L"_" + std::to_wstring(i);
            RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
        }
        RegCloseKey(key);
    };
    // The fork comes before the threads start: a child copies just the calling thread, and a lock
    // held by another one at that moment would stay locked in it.
    const pid_t child = fork();
    if (child == 0) {
        writer(9);
        // Ends the child here, so it neither runs the rest of the test nor the exit handlers it
        // copied from the parent.
        _exit(0);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(writer, t);
    for (auto& th : threads)
        th.join();
    // The child's values have to be in the hive before the count starts.
    waitpid(child, nullptr, 0);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\C", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    wchar_t name[32];
    for (;; ++values) {
        DWORD length = 32;
        if (RegEnumValueW(key, values, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
    }
    // Three threads and one child process with 20 values each.
    EXPECT_EQ(values, 80u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedHiveIsReportedAndLeftAlone)
{
    // The first text lacks the header line that the others have. %5C is the percent-encoded
    // backslash.
    const std::string damaged[] = {
        "garbage that is not a hive\n",
        "MORVANE-REGISTRY 1\n[Software]\n\"v\"=dword:0000", // cut short in the middle of a line
        "MORVANE-REGISTRY 1\n[Software]\n\"v\"=nonsense\n",
        "MORVANE-REGISTRY 1\n[Software\\A%5CB]\n", // a key name cannot hold the path separator
    };
    for (const auto& bytes : damaged) {
        WriteBytes(userHive(), bytes);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_BADDB);
        // Creating must fail like opening does; starting a fresh hive instead would wipe out what
        // can still be rescued from the damaged file.
        EXPECT_EQ(create(HKEY_CURRENT_USER, L"Software\\New") == nullptr, true);
        LONG rc = 0;
        create(HKEY_CURRENT_USER, L"Software\\New", nullptr, &rc);
        EXPECT_EQ(rc, ERROR_BADDB);
        EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, L"Software"), ERROR_BADDB);
        // Neither the failed create calls nor the failed delete may have rewritten the file.
        EXPECT_EQ(ReadBytes(userHive()), bytes);
    }
}

TEST_F(RegistryTest, ANewHiveHasTheStandardKeys)
{
    // Nothing has written either hive yet.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                            KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    // They stay once the hive is written, next to what was written.
    RegCloseKey(create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\morvane"));
    const std::string machineHive = ReadBytes(machine.file("machine.reg"));
    EXPECT_NE(machineHive.find("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\morvane]"), std::string::npos);
    // Looks the key up with another spelling of its first part than the one in the file.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // A damaged hive is not taken for a new one.
    WriteBytes(machine.file("machine.reg"), "garbage\n");
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, &key), ERROR_BADDB);
}

TEST_F(RegistryTest, TheUserHiveFollowsXdgConfigHome)
{
    TempDir config;
    // SetUp has set this variable, so it must go before XDG_CONFIG_HOME can decide the place. The
    // next SetUp sets it again.
    unsetenv("MORVANE_USER_HIVE_DIR");
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    RegCloseKey(create(HKEY_CURRENT_USER, L"Software\\X"));
    EXPECT_NE(ReadBytes(config.file("morvane-registry/user.reg")).find("[Software\\X]"), std::string::npos);
}

TEST_F(RegistryTest, OnlyRootWritesTheMachineHive)
{
    HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\morvane");
    if (geteuid() == 0) {
        ASSERT_NE(key, nullptr); // root may write it
        setString(key, L"DisplayName", L"morvane");
        RegCloseKey(key);
    } else {
        EXPECT_EQ(key, nullptr);
    }
    // mkdtemp creates the folder for its owner alone; without this the user the child switches to
    // could not even read the hive.
    chmod(machine.path().c_str(), 0755);

    // As an ordinary user (dropping root in a child when the test runs as root).
    const pid_t child = fork();
    if (child == 0) {
        // Exit code 10 marks a failed switch of user, a number the few checks below cannot add up
        // to.
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(10);
        // Test assertions made in the child would not reach the parent's results, so the child
        // counts failed checks and hands the sum over as its exit code.
        int failures = 0;
        HKEY k = nullptr;
        LONG rc = 0;
        create(HKEY_LOCAL_MACHINE, L"Software\\New", nullptr, &rc);
        failures += rc != ERROR_ACCESS_DENIED;
        const DWORD d = 1;
        failures += RegSetValueExW(HKEY_LOCAL_MACHINE, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4) != ERROR_ACCESS_DENIED;
        rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft", 0, KEY_WRITE, &k);
        failures += rc != (geteuid() == 65534 ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        if (geteuid() == 65534) {
            rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft", 0, KEY_READ, &k);
            failures += rc != ERROR_SUCCESS; // reading stays allowed
            failures += SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software") != ERROR_ACCESS_DENIED;
        }
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code to compare, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
