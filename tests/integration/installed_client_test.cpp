// The client as the Debian package installs it: started by the command of its installed menu
// entry, against the demo site on its built-in address, it shows the launcher and then the frame,
// and its first start installs it for the user. scripts/package-test.sh installs the package and
// runs this program under the integration driver (it is no ctest test: it needs the package).
//
// MORVANE_DESKTOP_ENTRY names the installed menu entry.
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/integration/client_session.h"

namespace {

using namespace clienttest;

bool IsFile(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

struct MenuEntry {
    std::vector<std::string> command; // the Exec line as a desktop runs it
    std::string wmClass;              // StartupWMClass
};

// The entry's Exec line without its field codes (a desktop fills them with the files or
// addresses it opens, and the client is started with none).
MenuEntry ReadMenuEntry(const std::string& path)
{
    MenuEntry entry;
    GKeyFile* file = g_key_file_new();
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* exec = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        gchar* wmClass =
            g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_STARTUP_WM_CLASS, nullptr);
        gchar** argv = nullptr;
        if (exec != nullptr && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
            for (gchar** arg = argv; *arg != nullptr; ++arg)
                if (!(std::string(*arg).size() == 2 && (*arg)[0] == '%'))
                    entry.command.emplace_back(*arg);
            g_strfreev(argv);
        }
        entry.wmClass = wmClass ? wmClass : "";
        g_free(exec);
        g_free(wmClass);
    }
    g_key_file_free(file);
    return entry;
}

TEST(InstalledClient, ItsMenuEntryStartsTheLauncherThenTheFrameAndTheFirstStartInstallsForTheUser)
{
    const std::string entryPath = Env("MORVANE_DESKTOP_ENTRY");
    ASSERT_FALSE(entryPath.empty()) << "MORVANE_DESKTOP_ENTRY names the installed menu entry";
    const MenuEntry entry = ReadMenuEntry(entryPath);
    ASSERT_FALSE(entry.command.empty()) << entryPath << " has no Exec line";
    // The desktop ties the running windows to the entry by their WM_CLASS.
    EXPECT_EQ(entry.wmClass, "Roviza_Mx");

    DemoSite site({"--autologin"});
    Client client(entry.command);
    ClientWindow launcher, frame;
    ASSERT_TRUE(WaitFor([&] { return FindLauncher(launcher) || !client.Running(); }, 60000) && client.Running())
        << "no launcher from " << entry.command[0];
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame) || !client.Running(); }, 90000) && client.Running())
        << "the frame did not come after the demo site's automatic login";
    EXPECT_GT(site.Count("/pc_game_morvane.php"), 0) << "the launcher's form came from the platform host it was built for";

    // The first start's installation, in the user's own folders.
    const std::string installDir = Env("XDG_DATA_HOME") + "/Zelqomorvane/morvane";
    const std::string home = Env("HOME");
    const std::vector<std::string> installed = {
        installDir + "/Roviza_Mx",
        installDir + "/res/systemset.ini",
        installDir + "/res/uninstall.ico",
        home + "/Desktop/Zelqo《Morvane》.desktop",
        Env("XDG_DATA_HOME") + "/applications/Zelqo/Morvane/《Morvane》.desktop",
        Env("XDG_DATA_HOME") + "/applications/Zelqo/Morvane/卸载-《Morvane》.desktop",
        Env("XDG_DATA_HOME") + "/icons/hicolor/48x48/apps/Roviza_Mx.png",
    };
    for (const std::string& path : installed)
        EXPECT_TRUE(IsFile(path)) << path << " is missing after the first start";
    // The user's own menu entry ties the windows to itself as the package's entry does.
    const MenuEntry own = ReadMenuEntry(Env("XDG_DATA_HOME") + "/applications/Zelqo/Morvane/《Morvane》.desktop");
    EXPECT_EQ(own.wmClass, entry.wmClass);
    ASSERT_FALSE(own.command.empty());
    EXPECT_EQ(own.command[0], installDir + "/Roviza_Mx");
}

} // namespace
