/*
 * Drives the shell link object through its COM interfaces and checks the freedesktop entry that
 * saving it leaves on disk. Each fixture test sets values through IShellLinkW, saves through
 * IPersistFile on the same object under a .lnk name, then reads the .desktop file beside it as
 * text, runs desktop-file-validate or gio on it, or loads it back. The fixture prepares the
 * throw-away home, a folder for the test and COM, in that order. ShellLinkIcon adds the icon theme
 * below the home's data folder, which the tests of one process share, so some of them clear it
 * first.
 */
#include "platform/shell/desktop_entry.h"
#include "platform/shell/shell_link.h"
#include "platform/core/cstring.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs a shell command, returning its exit status and output (stdout and stderr).
int RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    // Both streams go into one pipe, so a test that expects empty output also proves that nothing
    // was written to stderr.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[256];
    // A line longer than 255 characters arrives in pieces and is joined again. Reading to the end
    // before pclose lets the command finish its writing.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    // This is the wait status, not the bare exit code: an exit code of 1 arrives as 256 on Linux.
    // Comparing with 0 works either way, and the -1 above counts as a failure too.
    return pclose(pipe);
}

// Holds one link object per test and two counted references to it, link and file, which TearDown
// gives back.
class ShellLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home comes first because creating it sets HOME and the XDG variables, which must be
        // in place before anything reads them.
        home = &ThrowawayHome::Get();
        // The home lives as long as the process, so the test's name in the folder keeps one test's
        // files away from another's.
        work = home->Home() + "/links-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(work);
        // CoInitialize returns S_FALSE when the thread is already initialized. That is a success
        // as well, hence no comparison with S_OK.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        RegisterClassFactory(CLSID_ShellLink, &CreateShellLink); // as the platform's start-up does
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_ALL, IID_IShellLinkW,
                                   reinterpret_cast<LPVOID*>(&link)),
                  S_OK);
        ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, so either pointer can still be
        // null here.
        if (file != nullptr)
            file->Release();
        // With file released first, this is the last reference the fixture holds. A count other
        // than 0 means that something still holds the object.
        if (link != nullptr) {
            EXPECT_EQ(link->Release(), 0u);
        }
        CoUninitialize();
        fs::remove_all(work);
    }
    std::wstring Wide(const std::string& text) { return Utf8ToWide(text); }

    const ThrowawayHome* home = nullptr;
    std::string work;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
};

TEST_F(ShellLink, SavedAsValidExecutableDesktopEntry)
{
    std::string target = work + "/game dir/Roviza_Mx";
    std::string icon = work + "/game dir/res/uninstall.ico";
    ASSERT_EQ(link->SetPath(Wide(target).c_str()), S_OK);
    ASSERT_EQ(link->SetArguments(L"-u"), S_OK);
    ASSERT_EQ(link->SetDescription(L""), S_OK);
    std::wstring windowsIcon = Wide(icon);
    // The icon path goes in with backslashes, and the entry is expected to name it with slashes
    // again.
    std::replace(windowsIcon.begin(), windowsIcon.end(), L'/', L'\\');
    ASSERT_EQ(link->SetIconLocation(windowsIcon.c_str(), 0), S_OK);
    ASSERT_EQ(link->SetShowCmd(1), S_OK);
    EXPECT_EQ(file->IsDirty(), S_OK);
    std::wstring linkPath = Wide(work) + L"\\卸载-《Morvane》.lnk";
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    // For IsDirty, S_OK means unsaved changes and S_FALSE means none, so both values are successes
    // and have to be compared exactly.
    EXPECT_EQ(file->IsDirty(), S_FALSE);

    std::string entry = work + "/卸载-《Morvane》.desktop";
    EXPECT_FALSE(fs::exists(work + "/卸载-《Morvane》.lnk"));
    ASSERT_TRUE(fs::exists(entry));
    struct stat info {};
    ASSERT_EQ(stat(entry.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);

    std::string text = ReadBytes(entry);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=卸载-《Morvane》\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"" + target + "\" -u\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + icon + "\n"), std::string::npos) << text;

    std::string output;
    EXPECT_EQ(RunCommand("desktop-file-validate '" + entry + "'", output), 0);
    EXPECT_EQ(output, "");

    // The caller owns the returned string and frees it with CoTaskMemFree. It is expected to be
    // the .lnk name given to Save, not the .desktop file written.
    LPOLESTR current = nullptr;
    ASSERT_EQ(file->GetCurFile(&current), S_OK);
    EXPECT_EQ(std::wstring(current), linkPath);
    CoTaskMemFree(current);
}

// Saved on every start with the same values, an entry stays the very file it was (no rewrite the
// desktop would see); a changed value or a lost executable bit writes it again.
TEST_F(ShellLink, SavingTheSameEntryAgainLeavesItsFileAlone)
{
    ASSERT_EQ(link->SetPath(Wide(work + "/Roviza_Mx").c_str()), S_OK);
    const std::wstring linkPath = Wide(work) + L"\\game.lnk";
    const std::string entry = work + "/game.desktop";
    // The inode number stands for the identity of the file: an entry replaced by a new file gets
    // another number. 0 means that there is no entry.
    auto inode = [&] {
        struct stat info {};
        return stat(entry.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    const auto first = inode();
    ASSERT_NE(first, 0u);
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    EXPECT_EQ(inode(), first) << "the same entry was written again";

    // Only the mode changes here, so a save that compared nothing but the contents would leave the
    // entry without its executable bit.
    ASSERT_EQ(chmod(entry.c_str(), 0644), 0);
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    struct stat info {};
    ASSERT_EQ(stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "an entry that lost its executable bit stays unlaunchable";

    // Taken anew, since the save that restored the mode may itself have replaced the file.
    const auto beforeChange = inode();
    ASSERT_EQ(link->SetArguments(L"-u"), S_OK);
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    // Expects a new file in place of the old one; writing into the existing file would keep the
    // number and fail here.
    EXPECT_NE(inode(), beforeChange);
    EXPECT_NE(ReadBytes(entry).find("\" -u\n"), std::string::npos) << ReadBytes(entry);
}

TEST_F(ShellLink, LoadGivesBackWhatWasSaved)
{
    ASSERT_EQ(link->SetPath(L"/opt/x\\y.bin"), S_OK);
    ASSERT_EQ(link->SetArguments(L"1 \"two words\""), S_OK);
    ASSERT_EQ(link->SetDescription(L"a comment"), S_OK);
    ASSERT_EQ(link->SetIconLocation(L"/opt/x/icon.ico", 3), S_OK);
    ASSERT_EQ(link->SetShowCmd(3), S_OK);
    std::wstring path = Wide(work + "/round.lnk");
    ASSERT_EQ(file->Save(path.c_str(), TRUE), S_OK);

    // A second object, so that the values read below can come only from the file and not from the
    // first object's memory.
    IShellLinkW* loaded = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<LPVOID*>(&loaded)),
              S_OK);
    IPersistFile* loader = nullptr;
    ASSERT_EQ(loaded->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&loader)), S_OK);
    // Load gets the same .lnk name as Save, though what lies on disk is a .desktop file, so
    // loading has to translate the name as well.
    ASSERT_EQ(loader->Load(path.c_str(), STGM_READ), S_OK);
    wchar_t text[MAX_PATH];
    int index = -1, show = -1;
    ASSERT_EQ(loaded->GetPath(text, MAX_PATH, nullptr, 0), S_OK);
    EXPECT_STREQ(text, L"/opt/x/y.bin");
    ASSERT_EQ(loaded->GetArguments(text, MAX_PATH), S_OK);
    EXPECT_STREQ(text, L"1 \"two words\"");
    ASSERT_EQ(loaded->GetDescription(text, MAX_PATH), S_OK);
    EXPECT_STREQ(text, L"a comment");
    ASSERT_EQ(loaded->GetIconLocation(text, MAX_PATH, &index), S_OK);
    EXPECT_STREQ(text, L"/opt/x/icon.ico");
    EXPECT_EQ(index, 3);
    ASSERT_EQ(loaded->GetShowCmd(&show), S_OK);
    EXPECT_EQ(show, 3);
    // A short buffer gets a cut, terminated text.
    ASSERT_EQ(loaded->GetPath(text, 5, nullptr, 0), S_OK);
    // Room for five characters holds four and the terminator: /opt/x/y.bin is cut to /opt, and the
    // call still returns S_OK.
    EXPECT_STREQ(text, L"/opt");
    loader->Release();
    loaded->Release();

    EXPECT_NE(file->Load(Wide(work + "/missing.lnk").c_str(), STGM_READ), S_OK);
}

TEST_F(ShellLink, SaveFailsWithoutTargetOrFolder)
{
    EXPECT_FALSE(SUCCEEDED(file->Save(Wide(work + "/no-target.lnk").c_str(), TRUE)));
    // With a target set, the next save can fail only because of its folder.
    ASSERT_EQ(link->SetPath(L"/bin/true"), S_OK);
    EXPECT_FALSE(SUCCEEDED(file->Save(Wide(work + "/no such folder/x.lnk").c_str(), TRUE)));
    // Neither failed save above may have made its name the current file, or this null name would
    // have somewhere to go.
    EXPECT_FALSE(SUCCEEDED(file->Save(nullptr, FALSE))); // no current file yet
    EXPECT_EQ(link->SetPath(L""), E_INVALIDARG);
}

TEST_F(ShellLink, ExecLineLaunchesTargetWithItsArguments)
{
    // A target whose path needs quoting, and arguments that need it too.
    std::string target = work + "/my games/run $me's.sh";
    std::string out = work + "/launched.txt";
    fs::create_directories(work + "/my games");
    // The script prints one argument per line into a .tmp file and renames it when complete, so
    // the wait below, which looks only for the final name, cannot read half a result.
    std::ofstream(target) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << ".tmp'\n"
                          << "mv '" << out << ".tmp' '" << out << "'\n";
    fs::permissions(target, fs::perms::owner_all);
    ASSERT_EQ(link->SetPath(Wide(target).c_str()), S_OK);
    // Four arguments: the quotes must keep two words together, and the percent sign, special in an
    // Exec line, must come out single again.
    ASSERT_EQ(link->SetArguments(L"1 \"two words\" 100% -u"), S_OK);
    std::string entry = work + "/launch.desktop";
    ASSERT_EQ(file->Save(Wide(work + "/launch.lnk").c_str(), TRUE), S_OK);

    std::string output;
    ASSERT_EQ(RunCommand("desktop-file-validate '" + entry + "'", output), 0);
    EXPECT_EQ(output, "");
    ASSERT_EQ(RunCommand("gio launch '" + entry + "'", output), 0) << output;
    // The launched script may still be running when gio returns, so this waits up to 200 times 50
    // ms, ten seconds. If the file never appears, ReadBytes gives an empty string and the
    // comparison fails.
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadBytes(out), "1\ntwo words\n100%\n-u\n");
}

TEST(ExecQuoting, FollowsTheDesktopEntryRules)
{
    EXPECT_EQ(QuoteExecArgument("-u", false), "-u");
    // With true, even an argument that needs no quotes gets them.
    EXPECT_EQ(QuoteExecArgument("-u", true), "\"-u\"");
    // Without the quotes an empty argument would vanish from the line.
    EXPECT_EQ(QuoteExecArgument("", false), "\"\"");
    EXPECT_EQ(QuoteExecArgument("a b", false), "\"a b\"");
    // Dollar sign, backtick, double quote and backslash each get a backslash in front: seven
    // characters become eleven, thirteen with the enclosing quotes.
    EXPECT_EQ(QuoteExecArgument("$x`y\"z\\", false), "\"\\$x\\`y\\\"z\\\\\"");
    EXPECT_EQ(QuoteExecArgument("50%", false), "50%%");
}

} // namespace

namespace {

class ShellLinkIcon : public ShellLink {
protected:
    // Returns the text of the saved entry, or an empty string if there is none. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string SaveLinkTo(const std::string& target)
    {
        EXPECT_EQ(link->SetPath(Utf8ToWide(target).c_str()), S_OK);
        EXPECT_EQ(file->Save(Utf8ToWide(work + "/icon.lnk").c_str(), TRUE), S_OK);
        return ReadBytes(work + "/icon.desktop");
    }
    static bool IsIconFile(const std::string& path)
    {
        std::string bytes = ReadBytes(path);
        return bytes.size() > 22 && bytes.compare(0, 4, std::string("\0\0\1\0", 4)) == 0;
    }
};

// Each size of the program's icon as a theme icon of the user's: the .png exists with that size.
void ExpectThemeIcons(const std::string& dataHome, const std::string& name)
{
    for (int side : {16, 32, 48}) {
        const std::string png = dataHome + "/icons/hicolor/" + std::to_string(side) + "x" + std::to_string(side) +
                                "/apps/" + name + ".png";
        const std::string bytes = ReadBytes(png);
        // A missing file reads as empty and stops here, before the reads below, which reach up to
        // byte 23.
        ASSERT_GT(bytes.size(), 24u) << png;
        EXPECT_EQ(bytes.compare(1, 3, "PNG"), 0) << png;
        // PNG numbers are big-endian: the bytes 0, 0, 0, 48 give 48. The casts keep bytes above
        // 127 from turning negative. Eight signature bytes, a four-byte chunk length and a
        // four-byte type put the width at 16 and the height at 20.
        auto be32 = [&](size_t at) {
            return static_cast<unsigned char>(bytes[at]) << 24 | static_cast<unsigned char>(bytes[at + 1]) << 16 |
                   static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]);
        };
        EXPECT_EQ(be32(16), side) << png; // the IHDR's width and height
        EXPECT_EQ(be32(20), side) << png;
    }
}

TEST_F(ShellLinkIcon, TargetsOwnIconGoesIntoTheUsersIconThemeAndItsWindowClassIntoTheEntry)
{
    // A program with resources: this test program carries the client's, icon 273 (16, 32 and
    // 48 pixels) among them.
    std::string program = work + "/with icon/Roviza_Mx";
    fs::create_directories(work + "/with icon");
    // Copies the running test binary itself, so the target is a real program with icon resources
    // under a name of the test's choosing.
    fs::copy_file("/proc/self/exe", program);
    std::string entry = SaveLinkTo(program);
    EXPECT_NE(entry.find("\nIcon=Roviza_Mx\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=Roviza_Mx\n"), std::string::npos) << entry;
    ExpectThemeIcons(home->DataHome(), "Roviza_Mx");
    EXPECT_FALSE(fs::exists(program + ".ico")) << "the theme holds the icon, not the program's folder";
    std::string output;
    EXPECT_EQ(RunCommand("desktop-file-validate '" + work + "/icon.desktop'", output), 0);
    EXPECT_EQ(output, "");
}

TEST_F(ShellLinkIcon, TargetNotYetInPlaceGetsTheRunningProgramsIcon)
{
    fs::create_directories(work + "/later");
    // Clearing the theme makes the save create its folders anew. Only the target's folder exists
    // at this point, not the target.
    fs::remove_all(home->DataHome() + "/icons");
    std::string entry = SaveLinkTo(work + "/later/Game_Client");
    EXPECT_NE(entry.find("\nIcon=Game_Client\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=Game_Client\n"), std::string::npos) << entry;
    ExpectThemeIcons(home->DataHome(), "Game_Client");
}

TEST_F(ShellLinkIcon, AnIconOfItsOwnStaysAndTheWindowClassIsStillNamed)
{
    std::string program = work + "/own/Roviza_Mx";
    fs::create_directories(work + "/own");
    fs::copy_file("/proc/self/exe", program);
    // Icons left by an earlier test in the shared home would fail the last check.
    fs::remove_all(home->DataHome() + "/icons");
    // The icon file is never created; the entry is expected to name it all the same.
    ASSERT_EQ(link->SetIconLocation(Utf8ToWide(work + "/own/res/uninstall.ico").c_str(), 0), S_OK);
    std::string entry = SaveLinkTo(program);
    EXPECT_NE(entry.find("\nIcon=" + work + "/own/res/uninstall.ico\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=Roviza_Mx\n"), std::string::npos) << entry;
    EXPECT_FALSE(fs::exists(home->DataHome() + "/icons")) << "no theme icon for a link with an icon of its own";
}

// A target that exists but carries no icon must not borrow the running program's, unlike a target
// that is not there yet.
TEST_F(ShellLinkIcon, ProgramWithoutIconGetsNone)
{
    std::string program = work + "/plain.sh";
    std::ofstream(program) << "#!/bin/sh\n";
    std::string entry = SaveLinkTo(program);
    EXPECT_EQ(entry.find("\nIcon="), std::string::npos) << entry;
    EXPECT_EQ(entry.find("\nStartupWMClass="), std::string::npos) << entry;
    EXPECT_FALSE(fs::exists(program + ".ico"));
}

} // namespace
