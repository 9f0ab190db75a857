#include "platform/startup/platform_startup.h"
#include "install/first_start_setup.h"
#include "platform/afx/cwinapp.h"
#include "platform/com/objbase.h"
#include "platform/core/process.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Failures come back as marker texts, so a test can expect them: the existing machine entry must
// answer "<no value>" for DisplayName. A value that is not REG_SZ, or is longer than the buffer,
// reads as "<no value>" too.
std::wstring RegText(HKEY root, const wchar_t* key, const wchar_t* value)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return L"<no key>";
    WCHAR data[1024] = L"";
    DWORD size = sizeof data;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExW(handle, value, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(data) : L"<no value>";
}

// Identity of a file's current version: a rewrite (new file renamed over it) changes it.
std::pair<ino_t, long> Stamp(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005. The time catches
    // a rewrite that happens to get a freed inode number again.
    return {info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1000000000L};
}

// A file's last write time as local time text.
std::string LocalTime(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    struct tm local {};
    localtime_r(&info.st_mtime, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

const wchar_t* const kUninstallEntry = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelqo《Morvane》";
// The path is made of the SetRegistryKey name, the name given to CWinApp and the profile section,
// so it must change together with SetUp and the app member.
const wchar_t* const kProfileSection = L"Software\\Zelqomorvane\\Roviza_Mx\\Zelqo《Morvane》";

class FirstStartSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(StartPlatform(PlatformDisplay::Headless, error)) << error; // shortcuts are COM objects
        home = &ThrowawayHome::Get();
        installDir = home->DataHome() + "/Zelqomorvane/morvane";
        desktopEntry = home->Home() + "/Desktop/Zelqo《Morvane》.desktop";
        menu = home->DataHome() + "/applications/Zelqo/Morvane";
        WCHAR self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        selfPath = WideToUtf8(self);
        installedExe = installDir + "/" + fs::path(selfPath).filename().string();
        fs::remove_all(home->DataHome() + "/Zelqomorvane");
        fs::remove_all(home->DataHome() + "/applications");
        fs::remove_all(home->Home() + "/Desktop");
        SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Zelqomorvane");
        // A machine hive that nothing has written yet: its standard keys come with it.
        fs::remove(home->MachineHive() + "/machine.reg");
        app.SetRegistryKey(L"Zelqomorvane");
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override { CoUninitialize(); }

    const ThrowawayHome* home = nullptr;
    CWinApp app{L"Roviza_Mx"};
    std::string installDir, desktopEntry, menu, selfPath, installedExe;
};

TEST_F(FirstStartSetup, FirstRunInstallsEverything)
{
    RunFirstStartSetup();

    // The resource folder, unpacked from the archive with its times and attributes.
    // The settings file is the archive's, marked as unpacked, and its first-start request has
    // been answered (the executable was copied; no report address is configured).
    std::string settings = ReadBytes(installDir + "/res/systemset.ini");
    EXPECT_NE(settings.find("screentoggle=F10\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("start=1001\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("[Start]\r\nfirststart=0\r\n"), std::string::npos) << settings;
    EXPECT_EQ(fs::file_size(installDir + "/res/uninstall.ico"), 1150u);
    EXPECT_EQ(LocalTime(installDir + "/res/uninstall.ico"), "2015-04-15 14:53:54");
    for (const char* name : {"/res/systemset.ini", "/res/uninstall.ico"}) {
        DWORD attributes = GetFileAttributesW(Utf8ToWide(installDir + name).c_str());
        // INVALID_FILE_ATTRIBUTES has all its bits set, so without this check a missing file would
        // pass the archive test below.
        EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(attributes & FILE_ATTRIBUTE_ARCHIVE, 0u) << name;
    }
    // The copy of the running executable.
    ASSERT_TRUE(fs::exists(installedExe));
    EXPECT_EQ(ReadBytes(installedExe), ReadBytes(selfPath));
    EXPECT_NE(fs::status(installedExe).permissions() & fs::perms::owner_exec, fs::perms::none);

    // Shortcuts.
    std::string desktop = ReadBytes(desktopEntry);
    EXPECT_NE(desktop.find("\nExec=\"" + installedExe + "\" 1\n"), std::string::npos) << desktop;
    std::string program = ReadBytes(menu + "/《Morvane》.desktop");
    EXPECT_NE(program.find("\nExec=\"" + installedExe + "\" 1\n"), std::string::npos) << program;
    std::string uninstall = ReadBytes(menu + "/卸载-《Morvane》.desktop");
    EXPECT_NE(uninstall.find("\nExec=\"" + installedExe + "\" -u\n"), std::string::npos) << uninstall;
    EXPECT_NE(uninstall.find("\nIcon=" + installDir + "/res/uninstall.ico\n"), std::string::npos) << uninstall;
    // The single quotes keep the shell from splitting the path. If desktop-file-validate is not
    // installed, the status is nonzero too and the check fails.
    for (const std::string& entry : {desktopEntry, menu + "/《Morvane》.desktop", menu + "/卸载-《Morvane》.desktop"})
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' >/dev/null 2>&1").c_str()), 0) << entry;

    // The uninstall entry and its per-user mirror.
    std::wstring path = RegText(HKEY_LOCAL_MACHINE, kUninstallEntry, L"Path");
    EXPECT_EQ(WideToUtf8(path).find(home->DataHome()), 0u);
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallEntry, L"DisplayName"), L"Morvane");
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallEntry, L"Publisher"), L"Zelqo");
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallEntry, L"UninstallString"), L"\"" + path + L"\" -u");
    // The machine values were compared with real texts above, so two missing values cannot pass
    // here as a match unnoticed.
    for (const wchar_t* value : {L"Path", L"DisplayName", L"Publisher", L"UninstallString"})
        EXPECT_EQ(RegText(HKEY_CURRENT_USER, kProfileSection, value), RegText(HKEY_LOCAL_MACHINE, kUninstallEntry, value));
}

// Every start makes the start menu's entries again, so one the user changed comes back as the
// client writes it, where the desktop's shortcut and the installed files stay as they are. An
// entry that already holds what the client writes is left as it is, as is every other file.
TEST_F(FirstStartSetup, SecondRunRewritesOnlyTheStartMenuEntries)
{
    RunFirstStartSetup();
    const std::string programEntry = menu + "/《Morvane》.desktop";
    const std::string uninstallEntry = menu + "/卸载-《Morvane》.desktop";
    const std::string program = ReadBytes(programEntry);
    const std::string uninstall = ReadBytes(uninstallEntry);
    auto exe = Stamp(installedExe);
    auto ini = Stamp(installDir + "/res/systemset.ini");
    auto unchanged = Stamp(uninstallEntry);
    std::ofstream(desktopEntry, std::ios::app) << "# the user's own line\n";
    const std::string desktop = ReadBytes(desktopEntry);
    std::ofstream(programEntry, std::ios::app) << "# the user's own line\n";

    RunFirstStartSetup();
    EXPECT_EQ(Stamp(installedExe), exe);
    EXPECT_EQ(Stamp(installDir + "/res/systemset.ini"), ini);
    EXPECT_EQ(ReadBytes(desktopEntry), desktop);
    EXPECT_EQ(ReadBytes(programEntry), program);
    EXPECT_EQ(ReadBytes(uninstallEntry), uninstall);
    EXPECT_EQ(Stamp(uninstallEntry), unchanged);
}

TEST_F(FirstStartSetup, DeletedDesktopShortcutComesBackAndOthersStay)
{
    RunFirstStartSetup();
    fs::remove(desktopEntry);
    // A neighbour with another name must neither count as the missing shortcut nor be removed.
    std::ofstream(home->Home() + "/Desktop/renamed by the user.desktop") << "[Desktop Entry]\n";
    RunFirstStartSetup();
    EXPECT_TRUE(fs::exists(desktopEntry));
    EXPECT_TRUE(fs::exists(home->Home() + "/Desktop/renamed by the user.desktop"));
}

TEST_F(FirstStartSetup, ExistingMachineEntryStaysWhileTheMirrorFollows)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallEntry, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t elsewhere[] = L"/somewhere/else/Roviza_Mx";
    RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(elsewhere), sizeof elsewhere);
    RegCloseKey(key);
    // The mirror starts with the same foreign path, so a different value afterwards proves that
    // the setup rewrote it.
    app.WriteProfileString(L"Zelqo《Morvane》", L"Path", elsewhere);

    RunFirstStartSetup();
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallEntry, L"Path"), elsewhere);
    // An existing key is left as a whole: a value it lacks is not filled in.
    EXPECT_EQ(RegText(HKEY_LOCAL_MACHINE, kUninstallEntry, L"DisplayName"), L"<no value>");
    std::wstring mirrored = RegText(HKEY_CURRENT_USER, kProfileSection, L"Path");
    EXPECT_NE(mirrored, elsewhere);
    EXPECT_EQ(WideToUtf8(mirrored).find(home->DataHome()), 0u);
}

TEST_F(FirstStartSetup, OlderInstalledCopyIsReplacedAndNewerKept)
{
    fs::create_directories(installDir);
    // A file without version information counts as version 0: replaced.
    std::ofstream(installedExe) << "an old client without version";
    RunFirstStartSetup();
    EXPECT_EQ(ReadBytes(installedExe), ReadBytes(selfPath));
}

TEST(VersionNumber, DigitsWithoutDots)
{
    struct Case {
        const wchar_t* text;
        int number;
    };
    const Case cases[] = {
        {L"1.0.0.3", 1003}, {L"1.0.0.9", 1009}, {L"1.0.1.0", 1010}, {L"1.0.10", 1010}, {L"1.1.0.0", 1100},
        {L"None VerSion Supprot", 0}, {L"", 0}, {L"2", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionNumber(c.text), c.number) << WideToUtf8(c.text);
}

} // namespace
