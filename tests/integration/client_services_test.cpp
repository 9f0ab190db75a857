// The frame's services as a user meets them, from outside through the X server and the session
// bus: the cache cleaning behind its overlay, the hot keys, the tray icon and its menu, the exit
// question and server re-selection.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/integration/client_session.h"
#include "tests/integration/web_processes.h"
#include "tests/support/debug_listener.h"
#include "tests/support/test_files.h"

namespace {

using namespace clienttest;
namespace fs = std::filesystem;

constexpr uint32_t kGamePageBackground = 0x0b1020;

void Click(int x, int y)
{
    EXPECT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
}

// The frame after the demo site's own login, with the game page shown.
ClientWindow LoggedInFrame()
{
    ClientWindow frame;
    if (!WaitFor([&] { return FindFrame(frame); }, 90000)) {
        ADD_FAILURE() << "the frame never showed";
        for (const ClientWindow& w : ClientWindows())
            std::fprintf(stderr, "window %s %s\n", w.name.c_str(), ToString(w.rect).c_str());
    }
    EXPECT_TRUE(WaitFor([&] { return Screenshot(Rect{2, 40, 1, 1}).At(0, 0) == kGamePageBackground; }, 60000))
        << "the game page never showed";
    ExpectWebContentSandboxed();
    FindFrame(frame);
    ParkPointer();
    // The hot keys are the frame's while it is the active window.
    EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == frame.id; }, 15000)) << "the frame is not active";
    return frame;
}

// Clicks the title button whose place starts this far from the frame's right edge.
void ClickTitleButton(const ClientWindow& frame, int offsetFromRight)
{
    Click(frame.rect.x + frame.rect.w - offsetFromRight + 12, frame.rect.y + 14);
    ParkPointer();
}

// The box's buttons: OK at (45, 67), cancel at (137, 67), each 82 × 34.
void AnswerBox(bool yes)
{
    ClientWindow box;
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000)) << "no question";
    Click(box.rect.x + (yes ? 86 : 178), box.rect.y + 84);
    ParkPointer();
    EXPECT_TRUE(WaitFor([&] { return !FindMessageBox(box); }, 5000)) << "the question stayed";
}

// The overlay: a client window other than the frame lying exactly on the frame's rectangle.
bool FindOverlay(const ClientWindow& frame, ClientWindow& out)
{
    for (const ClientWindow& w : ClientWindows())
        if (w.id != frame.id && w.rect == frame.rect) {
            out = w;
            return true;
        }
    return false;
}

std::string ClientLog()
{
    return ReadBytes(Env("MORVANE_TEST_WORK") + "/flow-client.log");
}

std::string CacheDir()
{
    return Env("XDG_CACHE_HOME") + "/morvane/webkit";
}

// The tray item the client exported on the session bus, by its bus name.
std::string TrayItem()
{
    const std::string names = Shell("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                                    "--method org.freedesktop.DBus.ListNames");
    const size_t at = names.find("org.kde.StatusNotifierItem-");
    if (at == std::string::npos)
        return {};
    return names.substr(at, names.find('\'', at) - at);
}

// Whether the frame shows its title strip (full screen hides it, and the game page reaches the
// top edge).
bool StripShown(const ClientWindow& frame)
{
    return Screenshot(Rect{frame.rect.x + 2, frame.rect.y + 15, 1, 1}).At(0, 0) != kGamePageBackground;
}

std::string CallTrayItem(const std::string& item, const std::string& method, int x, int y)
{
    return Shell("gdbus call --session --dest " + item + " --object-path /StatusNotifierItem --method "
                 "org.kde.StatusNotifierItem." + method + " " + std::to_string(x) + " " + std::to_string(y) + " 2>&1");
}

// A property of the client's tray item, in gdbus's text form.
std::string TrayItemProperty(const std::string& item, const std::string& name)
{
    return Shell("gdbus call --session --dest " + item + " --object-path /StatusNotifierItem --method "
                 "org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem " + name + " 2>&1");
}

// The bytes of the first picture in an IconPixmap's text form "(<[(w, h, [byte 0x.., ...])]>,)".
std::vector<int> PixmapBytes(const std::string& text)
{
    std::vector<int> bytes;
    for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        bytes.push_back(std::stoi(text.substr(at + 2, 2), nullptr, 16));
    return bytes;
}

// The tray icon's menu: a window of the client that it places itself.
bool FindTrayMenu(ClientWindow& out)
{
    for (const ClientWindow& w : ClientWindows())
        if (w.popup && w.rect.w > 20 && w.rect.h > 20) {
            out = w;
            return true;
        }
    return false;
}

// Presses the key until the game page reports it to the site (a page that is still loading
// misses keys).
bool PageHearsKey(const DemoSite& site, const std::string& key)
{
    return WaitFor(
        [&] {
            Xdotool("key " + key);
            return WaitFor([&] { return site.Saw("/key?name=" + key); }, 1000);
        },
        30000);
}

// What the cleaning worker reports as it starts on a folder: "开始清理".
const char* const kCleaningStarts = "\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\x85\xE7\x90\x86";

// Each test: the demo site, which logs the user in by itself, and the client started as a user
// starts it.
class ClientServices : public ::testing::Test {
protected:
    // Starts both; the frame once it shows the game page.
    ClientWindow Start()
    {
        site_.emplace(std::vector<std::string>{"--autologin", "--autologin-ms", "4000"});
        ParkPointer();
        debug_.emplace(Env("MORVANE_TEST_WORK") + "/debug.sock");
        client_.emplace();
        return LoggedInFrame();
    }

    // However fast the machine deletes, a cleaning is kept open where its worker reports that it
    // starts on the folder ("开始清理..."), as a debugger would keep it, until the test has looked
    // at the overlay; the frame's thread runs on meanwhile. True once the worker stands there.
    bool CleaningKeptOpen()
    {
        return WaitFor([&] { return debug_->Holding(); }, 30000);
    }

    std::optional<DemoSite> site_;
    std::optional<DebugListener> debug_; // the client's debug output
    std::optional<Client> client_;
};
using ClientServicesOnTheTaskbar = ClientServices;

TEST_F(ClientServices, CacheCleaningBehindTheOverlay)
{
    // A cache tree with files to delete, a kept file, a read-only file and a link to the outside.
    const std::string planted = CacheDir() + "/planted";
    const std::string outside = Env("HOME") + "/outside";
    fs::create_directories(outside + "/deep");
    std::ofstream(outside + "/deep/precious") << "keep";
    for (int d = 0; d < 10; ++d) {
        fs::create_directories(planted + "/d" + std::to_string(d));
        for (int f = 0; f < 100; ++f)
            std::ofstream(planted + "/d" + std::to_string(d) + "/f" + std::to_string(f)) << "x";
    }
    fs::create_directories(planted + "/kept");
    std::ofstream(planted + "/kept/DeskTop.Ini") << "kept";
    std::ofstream(planted + "/readonly") << "ro";
    chmod((planted + "/readonly").c_str(), 0444);
    fs::create_directory_symlink(outside, planted + "/link");

    const ClientWindow frame = Start();

    debug_->HoldAt(kCleaningStarts);
    ClickTitleButton(frame, 384);
    ASSERT_TRUE(CleaningKeptOpen()) << "the cleaning never reached the folder";
    ClientWindow overlay;
    ASSERT_TRUE(WaitFor([&] { return FindOverlay(frame, overlay); }, 10000)) << "no overlay over the frame";
    // The spinner, 23 × 23, 40 pixels above the middle: it turns while the run lasts. Three
    // looks at least: the first may still be what was there before the overlay's first paint.
    const Rect spinner{frame.rect.x + (frame.rect.w - 23) / 2, frame.rect.y + (frame.rect.h - 23) / 2 - 40, 23, 23};
    std::set<std::vector<uint32_t>> looks;
    WaitFor(
        [&] {
            looks.insert(Screenshot(spinner).rgb);
            return looks.size() >= 3;
        },
        4000); // well inside the 10 s a writer waits for its listener
    const std::string shots = Env("MORVANE_SHOTS");
    if (!shots.empty())
        SavePng(Screenshot(frame.rect), shots + "/overlay.png");
    EXPECT_TRUE(FindOverlay(frame, overlay)) << "the overlay went while the cleaning was kept open";
    debug_->Release();
    EXPECT_TRUE(WaitFor([&] { return !FindOverlay(frame, overlay); }, 60000)) << "the overlay stayed after the run";
    EXPECT_GE(looks.size(), 3u) << "the spinner did not turn";
    EXPECT_TRUE(client_->Running());

    EXPECT_FALSE(fs::exists(planted + "/d0"));
    EXPECT_FALSE(fs::exists(planted + "/readonly"));
    EXPECT_FALSE(fs::is_symlink(planted + "/link"));
    EXPECT_EQ(ReadBytes(planted + "/kept/DeskTop.Ini"), "kept");
    EXPECT_EQ(ReadBytes(outside + "/deep/precious"), "keep");
    EXPECT_NE(ClientLog().find("\xE4\xB8\xB4\xE6\x97\xB6\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9\xE8\xB7\xAF\xE5\xBE\x84"
                               "\xE4\xB8\xBA:" + CacheDir()),
              std::string::npos); // "临时文件夹路径为:"

    ClickTitleButton(frame, 28);
    AnswerBox(true);
    EXPECT_EQ(client_->WaitForExit(30000), 0);
}

TEST_F(ClientServices, HotKeysWorkWhileTheFrameIsActive)
{
    ClientWindow frame = Start();
    ASSERT_TRUE(StripShown(frame));

    // The player clicks into the game, whose page hears the keys; F5 loads the page again, and
    // the key itself never reaches the page.
    Click(frame.rect.x + frame.rect.w / 2, frame.rect.y + frame.rect.h / 2);
    ParkPointer();
    ASSERT_TRUE(PageHearsKey(*site_, "x")) << "keys do not reach the game page";
    const int loads = site_->Count("/play.php");
    EXPECT_TRUE(Xdotool("key F5"));
    EXPECT_TRUE(WaitFor([&] { return site_->Count("/play.php") == loads + 1; }, 30000)) << "F5 did not reload the page";
    EXPECT_TRUE(PageHearsKey(*site_, "y")) << "the reloaded page does not hear the keys";
    EXPECT_FALSE(site_->Saw("/key?name=F5")) << "the page saw F5";
    EXPECT_EQ(site_->Count("/play.php"), loads + 1);

    // F11 toggles full screen, both ways, back to the place above the taskbar: the key's own
    // grab does not take the frame's activation (and with it the hot keys) away.
    const Rect maximised = frame.rect;
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Xdotool("key F11"));
        EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && !StripShown(frame); }, 15000))
            << "F11 did not enter full screen";
        EXPECT_TRUE(Xdotool("key F11"));
        EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && StripShown(frame) && frame.rect == maximised; }, 15000))
            << "F11 did not leave full screen: " << ToString(frame.rect);
    }

    // Behind the exit question the frame is not active: F11 does nothing.
    ClickTitleButton(frame, 28);
    ClientWindow box;
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000));
    EXPECT_TRUE(Xdotool("key F11"));
    EXPECT_TRUE(StaysTrue([&] { return StripShown(frame); }, 1000)) << "F11 acted behind the question";
    AnswerBox(false);

    // Active again once the question is gone: F10 hides the frame, a left press on the tray
    // icon brings it back; the boss-key button only hides.
    std::string item;
    ASSERT_TRUE(WaitFor([&] { return !(item = TrayItem()).empty(); }, 15000)) << "no tray item";
    EXPECT_TRUE(Xdotool("key F10"));
    ClientWindow shown;
    EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "F10 did not hide the frame";
    CallTrayItem(item, "Activate", 0, 0);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(shown); }, 15000)) << "the tray icon did not bring the frame back";

    ClickTitleButton(frame, 294);
    EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "the boss-key button did not hide the frame";
    CallTrayItem(item, "Activate", 0, 0);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(shown); }, 15000));
    // Shown by the tray icon, the frame is active again and its keys work.
    EXPECT_TRUE(Xdotool("key F10"));
    EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "F10 after the tray icon did nothing";
    EXPECT_TRUE(client_->Running());
}

// A hot key another program holds has no function in the frame; the other keys work as ever.
TEST_F(ClientServices, AHotKeyHeldByAnotherProgramDoesNothing)
{
    HeldKey other("F10");
    ClientWindow frame = Start();
    ASSERT_TRUE(StripShown(frame));

    // F11 right after F10 enters full screen only if F10 left the frame shown and active.
    EXPECT_TRUE(Xdotool("key F10"));
    EXPECT_TRUE(Xdotool("key F11"));
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && !StripShown(frame); }, 15000))
        << "F10 hid the frame, or F11 did not work";
    EXPECT_TRUE(WaitFor([&] { return other.Pressed(); }, 5000)) << "F10 did not go to the program that holds it";
    EXPECT_TRUE(Xdotool("key F11"));
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && StripShown(frame); }, 15000));
    const int loads = site_->Count("/play.php");
    EXPECT_TRUE(Xdotool("key F5"));
    EXPECT_TRUE(WaitFor([&] { return site_->Count("/play.php") == loads + 1; }, 30000)) << "F5 did not reload";
    EXPECT_TRUE(client_->Running());
}

TEST_F(ClientServices, TheTrayItemShowsTheClientAndItsMenuWorks)
{
    const ClientWindow frame = Start();
    std::string item;
    ASSERT_TRUE(WaitFor([&] { return !(item = TrayItem()).empty(); }, 15000)) << "no tray item";

    // The item carries the client's title and its icon at the system's icon size, 32 x 32, in
    // ARGB: opaque pixels of more than one colour.
    EXPECT_NE(TrayItemProperty(item, "Title").find(std::string("'") + kClientTitle + "'"), std::string::npos)
        << TrayItemProperty(item, "Title");
    const std::string pixmap = TrayItemProperty(item, "IconPixmap");
    EXPECT_EQ(pixmap.rfind("(<[(32, 32, [byte ", 0), 0u) << pixmap.substr(0, 80);
    const std::vector<int> argb = PixmapBytes(pixmap);
    ASSERT_EQ(argb.size(), 32u * 32u * 4u);
    std::set<std::vector<int>> opaqueColours;
    for (size_t i = 0; i < argb.size(); i += 4)
        if (argb[i] == 0xff)
            opaqueColours.insert({argb[i + 1], argb[i + 2], argb[i + 3]});
    EXPECT_GE(opaqueColours.size(), 2u) << "a blank icon";

    // The menu's left edge lies 130 pixels left of the place the tray host reports, or of the
    // pointer when the host reports none, and the menu stays on the screen. The user's pointer
    // never moves.
    struct Case {
        int reportedX, reportedY, pointerX, pointerY, menuX, menuY;
    };
    for (const Case& c : {Case{700, 300, 1, 1079, 570, 300}, Case{0, 0, 900, 500, 770, 500},
                          Case{60, 400, 1, 1079, 0, 400}}) {
        SCOPED_TRACE("reported (" + std::to_string(c.reportedX) + "," + std::to_string(c.reportedY) + ")");
        Xdotool("mousemove " + std::to_string(c.pointerX) + " " + std::to_string(c.pointerY));
        CallTrayItem(item, "ContextMenu", c.reportedX, c.reportedY);
        ClientWindow menu;
        ASSERT_TRUE(WaitFor([&] { return FindTrayMenu(menu); }, 15000)) << "no menu";
        EXPECT_EQ(menu.rect.x, c.menuX);
        EXPECT_EQ(menu.rect.y, c.menuY);
        int x = -1, y = -1;
        PointerPosition(x, y);
        EXPECT_EQ(x, c.pointerX);
        EXPECT_EQ(y, c.pointerY);
        EXPECT_TRUE(Xdotool("key Escape"));
        EXPECT_TRUE(WaitFor([&] { return !FindTrayMenu(menu); }, 15000)) << "Escape left the menu open";
    }

    // Each of the three items, chosen with the keyboard in the open menu.
    ParkPointer();
    auto choose = [&](int position) {
        CallTrayItem(item, "ContextMenu", 700, 300);
        ClientWindow menu;
        ASSERT_TRUE(WaitFor([&] { return FindTrayMenu(menu); }, 15000)) << "no menu";
        std::string keys = "key";
        for (int i = 0; i < position; ++i)
            keys += " Down";
        EXPECT_TRUE(Xdotool(keys + " Return"));
        EXPECT_TRUE(WaitFor([&] { return !FindTrayMenu(menu); }, 15000)) << "the menu stayed";
    };
    // The first hides the shown frame and shows the hidden one.
    ClientWindow shown;
    choose(1);
    EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "the first item did not hide the frame";
    choose(1);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(shown); }, 15000)) << "the first item did not show the frame";
    // The second cleans the cache behind the overlay.
    ClientWindow overlay;
    debug_->HoldAt(kCleaningStarts);
    choose(2);
    EXPECT_TRUE(CleaningKeptOpen()) << "the second item started no cleaning";
    EXPECT_TRUE(WaitFor([&] { return FindOverlay(frame, overlay); }, 15000)) << "no overlay during the cleaning";
    debug_->Release();
    EXPECT_TRUE(WaitFor([&] { return !FindOverlay(frame, overlay); }, 60000)) << "the cleaning never ended";
    // The third asks before it ends the client.
    choose(3);
    AnswerBox(false);
    EXPECT_TRUE(client_->Running());
    choose(3);
    AnswerBox(true);
    EXPECT_EQ(client_->WaitForExit(30000), 0);
}

TEST_F(ClientServices, TheExitQuestionGuardsTheFrame)
{
    ClientWindow frame = Start();
    ClientWindow still;

    ClickTitleButton(frame, 28);
    AnswerBox(false);
    EXPECT_TRUE(StaysTrue([&] { return client_->Running() && FindFrame(still); }, 1000))
        << "the declined question ended the frame";

    // Alt+F4 asks as well. Declined in full screen, the close still comes back to the frame as
    // its cancel command, which leaves full screen; the client runs on.
    EXPECT_TRUE(Xdotool("key F11"));
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame) && !StripShown(frame); }, 15000)) << "no full screen";
    EXPECT_TRUE(Xdotool("key alt+F4"));
    AnswerBox(false);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && StripShown(frame); }, 15000))
        << "the declined close did not leave full screen";
    EXPECT_TRUE(client_->Running());

    // Accepted, the tray icon goes away first, then the process ends well.
    std::string item;
    ASSERT_TRUE(WaitFor([&] { return !(item = TrayItem()).empty(); }, 15000)) << "no tray item";
    EXPECT_TRUE(Xdotool("key alt+F4"));
    AnswerBox(true);
    EXPECT_TRUE(WaitFor([&] { return TrayItem().empty(); }, 15000)) << "the tray item stayed";
    EXPECT_EQ(client_->WaitForExit(30000), 0);
}

TEST_F(ClientServices, ServerReselectionStartsTheClientAgain)
{
    const ClientWindow frame = Start();

    ClickTitleButton(frame, 522);
    AnswerBox(true);
    EXPECT_EQ(client_->WaitForExit(30000), 0);
    ClientWindow launcher;
    EXPECT_TRUE(WaitFor([&] { return FindLauncher(launcher); }, 90000)) << "the new start shows no launcher";
    // The new instance is no child of this test: end it by its window.
    if (FindLauncher(launcher))
        Shell("kill -9 $(xdotool getwindowpid " + std::to_string(launcher.id) + ") 2>/dev/null");
}

// The frame minimised by its own button and restored from the taskbar still counts as minimised:
// the first F10 brings it back in its mode instead of hiding it, the next one hides it.
TEST_F(ClientServicesOnTheTaskbar, FirstF10AfterARestoreFromTheTaskbarKeepsTheFrame)
{
    ASSERT_TRUE(OnDesktop()) << "needs the harness's desktop with its taskbar";
    ClientWindow frame = Start();
    const Rect maximised = frame.rect;

    ClickTitleButton(frame, 86);
    ClientWindow shown;
    ASSERT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "the minimise button did not minimise";
    EXPECT_TRUE(Xdotool("windowactivate " + std::to_string(frame.id)));
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == maximised; }, 15000)) << ToString(frame.rect);

    // F11 right after F10 enters full screen only if F10 left the frame shown and active.
    EXPECT_TRUE(Xdotool("key F10"));
    EXPECT_TRUE(Xdotool("key F11"));
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && !StripShown(frame); }, 15000))
        << "the first F10 did not keep the frame";
    EXPECT_TRUE(Xdotool("key F11"));
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && StripShown(frame) && frame.rect == maximised; }, 15000))
        << ToString(frame.rect);
    EXPECT_TRUE(Xdotool("key F10"));
    EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "the second F10 did not hide the frame";
    EXPECT_TRUE(client_->Running());
}

// Without a tray to hold its icon (this panel has none), F10 and the boss-key button minimise the
// frame instead of hiding it: its taskbar button stays and brings it back in the mode it had,
// maximised above the taskbar or restored to its own place.
TEST_F(ClientServicesOnTheTaskbar, WithoutATrayTheTaskbarBringsTheHiddenFrameBack)
{
    ASSERT_TRUE(OnDesktop()) << "needs the harness's desktop with its taskbar";
    ClientWindow frame = Start();
    const Rect maximised = frame.rect;
    const int panelTop = std::stoi(Env("MORVANE_IT_PANEL_HEIGHT").empty() ? "40" : Env("MORVANE_IT_PANEL_HEIGHT"));
    // The frame is the only window on the taskbar: its button is the first one, at the left.
    auto clickTaskbarButton = [&] { Click(60, 1080 - panelTop / 2); ParkPointer(); };
    ClientWindow shown;

    EXPECT_TRUE(Xdotool("key F10"));
    ASSERT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "F10 did not take the frame away";
    EXPECT_NE(Shell("xprop -root _NET_CLIENT_LIST").find(Shell("printf 0x%x " + std::to_string(frame.id))),
              std::string::npos)
        << "the frame left the window list";
    clickTaskbarButton();
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == maximised; }, 15000))
        << "the taskbar did not bring the frame back maximised: " << ToString(frame.rect);
    EXPECT_TRUE(StripShown(frame));

    // Restored to its own place, then away by the boss-key button and back by the taskbar.
    // (Each wait is for the whole rectangle: the desktop may show a new size before its place.)
    ClickTitleButton(frame, 57);
    const Rect restored{(1920 - 1000) / 2, (1080 - panelTop - 700) / 2, 1000, 700};
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == restored; }, 15000)) << ToString(frame.rect);
    ClickTitleButton(frame, 294);
    ASSERT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "the boss-key button did not take the frame away";
    clickTaskbarButton();
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == restored; }, 15000))
        << "the taskbar did not bring the frame back restored: " << ToString(frame.rect);

    // Active again, its keys work: F11 makes it full screen, F10 takes it away once more, and the
    // taskbar brings it back full screen.
    EXPECT_TRUE(Xdotool("key F11"));
    const Rect fullScreen{0, 0, 1920, 1080};
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == fullScreen && !StripShown(frame); }, 15000))
        << "F11 after the taskbar's restore did not make the frame full screen: " << ToString(frame.rect);
    EXPECT_TRUE(Xdotool("key F10"));
    EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "F10 in full screen did not take the frame away";
    clickTaskbarButton();
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == fullScreen && !StripShown(frame); }, 15000))
        << "the taskbar did not bring the frame back full screen: " << ToString(frame.rect);
    EXPECT_TRUE(client_->Running());
}

} // namespace
