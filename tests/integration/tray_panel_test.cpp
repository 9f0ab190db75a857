// The client's tray icon on real panels, as a player meets it: the panel (tint2 with its system
// tray, lxpanel, xfce4-panel) is started by the harness; the test finds the icon's own pixels on
// the screen, clicks it, opens its menu with the right button and chooses from it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/integration/client_session.h"

namespace {

using namespace clienttest;

constexpr uint32_t kGamePageBackground = 0x0b1020;

Display* OwnDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// Whether the panel's tray is up: the system tray selection has an owner, and on a panel that
// hosts StatusNotifierItems, the watcher runs.
bool TrayReady()
{
    Display* d = OwnDisplay();
    if (!d || XGetSelectionOwner(d, XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False)) == None)
        return false;
    if (Env("MORVANE_IT_PANEL") != "xfce4-panel")
        return true;
    return Shell("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method "
                 "org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>&1")
               .find("true") != std::string::npos;
}

// The icon's picture, read from the client's StatusNotifierItem (exported whatever tray shows
// the icon): 0xAARRGGBB, straight alpha.
Picture TrayPicture()
{
    const std::string names = Shell("gdbus call --session --dest org.freedesktop.DBus --object-path "
                                    "/org/freedesktop/DBus --method org.freedesktop.DBus.ListNames");
    const size_t at = names.find("org.kde.StatusNotifierItem-");
    Picture picture;
    if (at == std::string::npos)
        return picture;
    const std::string item = names.substr(at, names.find('\'', at) - at);
    const std::string text = Shell("gdbus call --session --dest " + item + " --object-path /StatusNotifierItem "
                                   "--method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem IconPixmap");
    std::vector<uint32_t> bytes;
    for (size_t p = text.find("0x"); p != std::string::npos; p = text.find("0x", p + 2))
        bytes.push_back(static_cast<uint32_t>(std::stoi(text.substr(p + 2, 2), nullptr, 16)));
    if (bytes.size() != 32u * 32u * 4u)
        return picture;
    picture.w = picture.h = 32;
    for (size_t i = 0; i < bytes.size(); i += 4)
        picture.argb.push_back(bytes[i] << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3]);
    return picture;
}

// The right end of the panel, where each of the harness's panels keeps its tray. The taskbar,
// at the left end, draws the frame's button with the same picture, at times pixel for pixel (as
// xfce4-panel's window buttons do at this size): a copy that is no icon of a tray, and that goes
// with the frame when the frame hides.
constexpr Rect kTrayEnd{1920 - 480, 1080 - 40, 480, 40};

// Where the tray shows the picture: the place in the panel's tray end where every opaque pixel
// of the picture is on the screen as it is (the tray draws it pixel for pixel at 32 pixels).
std::optional<Rect> FindIcon(const Picture& picture)
{
    const int panel = kTrayEnd.h;
    const Pixels strip = Screenshot(kTrayEnd);
    std::vector<std::pair<int, int>> opaque;
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x)
            if ((picture.At(x, y) >> 24) == 0xff)
                opaque.push_back({x, y});
    if (opaque.size() < 100)
        return std::nullopt;
    for (int top = 0; top + picture.h <= panel; ++top)
        for (int left = 0; left + picture.w <= strip.rect.w; ++left) {
            bool all = true;
            for (const auto& [x, y] : opaque)
                if (strip.At(left + x, top + y) != (picture.At(x, y) & 0xffffff)) {
                    all = false;
                    break;
                }
            if (all)
                return Rect{kTrayEnd.x + left, kTrayEnd.y + top, picture.w, picture.h};
        }
    return std::nullopt;
}

// An open menu on the screen, of the client or of the panel: a mapped window that places itself,
// larger than a tooltip.
std::optional<Rect> FindMenu()
{
    Display* d = OwnDisplay();
    XSync(d, False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::optional<Rect> found;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.override_redirect &&
            a.width > 60 && a.height > 50 && a.height < 400)
            found = Rect{a.x, a.y, a.width, a.height};
    }
    if (children)
        XFree(children);
    return found;
}

// Whether the window manager lists the window among its clients (the taskbar shows those): a
// minimised window stays listed, a hidden one leaves the list.
bool Listed(unsigned long window)
{
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", window);
    const std::string list = Shell("xprop -root _NET_CLIENT_LIST");
    for (size_t at = list.find(hex); at != std::string::npos; at = list.find(hex, at + 1)) {
        const char next = at + std::strlen(hex) < list.size() ? list[at + std::strlen(hex)] : '\n';
        if (next == ',' || next == '\n')
            return true;
    }
    return false;
}

Rect Union(const Rect& a, const Rect& b)
{
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return Rect{x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

void ClickAt(const Rect& r, int button)
{
    EXPECT_TRUE(Xdotool("mousemove " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2) +
                        " click " + std::to_string(button)));
}

class TrayOnThePanel : public ::testing::Test {
protected:
    ClientWindow Start()
    {
        site_.emplace(std::vector<std::string>{"--autologin", "--autologin-ms", "4000"});
        ParkPointer();
        client_.emplace();
        ClientWindow frame;
        EXPECT_TRUE(WaitFor([&] { return FindFrame(frame); }, 90000)) << "the frame never showed";
        EXPECT_TRUE(WaitFor([&] { return Screenshot(Rect{2, 40, 1, 1}).At(0, 0) == kGamePageBackground; }, 60000))
            << "the game page never showed";
        FindFrame(frame);
        return frame;
    }

    // Opens the icon's menu with the right button and picks the entry at this position.
    void Choose(const Rect& icon, int position)
    {
        ClickAt(icon, 3);
        std::optional<Rect> menu;
        ASSERT_TRUE(WaitFor([&] { return (menu = FindMenu()).has_value(); }, 15000)) << "no menu";
        std::string keys = "key";
        for (int i = 0; i < position; ++i)
            keys += " Down";
        EXPECT_TRUE(Xdotool(keys + " Return"));
        EXPECT_TRUE(WaitFor([&] { return !FindMenu(); }, 15000)) << "the menu stayed";
        ParkPointer();
    }

    std::optional<DemoSite> site_;
    std::optional<Client> client_;
};

TEST_F(TrayOnThePanel, TheIconShowsTheFrameAndItsMenuCommandsIt)
{
    const std::string panel = Env("MORVANE_IT_PANEL");
    ASSERT_TRUE(panel == "tint2-systray" || panel == "lxpanel" || panel == "xfce4-panel")
        << "needs the harness's desktop with a tray (--panel), not " << panel;
    ASSERT_TRUE(WaitFor(TrayReady, 30000)) << "the panel's tray never came up";
    ClientWindow frame = Start();
    const Picture picture = TrayPicture();
    ASSERT_EQ(picture.argb.size(), 32u * 32u) << "no icon picture on the client's tray item";

    // The icon is on the panel, pixel for pixel.
    std::optional<Rect> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = FindIcon(picture)).has_value(); }, 30000)) << "the icon is not on the panel";
    const std::string shots = Env("MORVANE_SHOTS");
    if (!shots.empty())
        SavePng(Screenshot(kTrayEnd), shots + "/tray-" + panel + ".png");

    // Shown by a tray, F10 hides the frame; a left press on the icon brings it back, active.
    ClientWindow shown;
    EXPECT_TRUE(Xdotool("key F10"));
    ASSERT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "F10 did not hide the frame";
    EXPECT_TRUE(WaitFor([&] { return !Listed(frame.id); }, 15000))
        << "the frame was minimised, not hidden: the tray's icon was not reported as shown";
    ClickAt(*icon, 1);
    ParkPointer();
    ASSERT_TRUE(WaitFor([&] { return FindFrame(shown); }, 15000)) << "the icon did not bring the frame back";

    // The right button opens the client's menu, wherever the panel draws it.
    ClickAt(*icon, 3);
    std::optional<Rect> menu;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindMenu()).has_value(); }, 15000)) << "the right button opened no menu";
    if (!shots.empty())
        SavePng(Screenshot(Union(*menu, *icon)), shots + "/tray-menu-" + panel + ".png");
    bool clientsMenu = false;
    for (const ClientWindow& w : ClientWindows())
        clientsMenu = clientsMenu || (w.popup && w.rect == *menu);
    if (panel == "xfce4-panel") {
        // This host shows the item's menu itself, from what the item exports over dbusmenu.
        EXPECT_FALSE(clientsMenu) << "the client drew the menu: the panel did not use the exported one";
        EXPECT_NE(Shell("gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path "
                        "/StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get "
                        "org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems")
                      .find("org.kde.StatusNotifierItem-"),
                  std::string::npos)
            << "the icon is not a StatusNotifierItem of the panel";
    } else {
        EXPECT_TRUE(clientsMenu) << "the menu is not the client's";
    }
    EXPECT_TRUE(Xdotool("key Escape"));
    ASSERT_TRUE(WaitFor([&] { return !FindMenu(); }, 15000)) << "Escape left the menu open";

    // Its first entry hides and shows the frame; its last asks, then ends the client, and the
    // icon leaves the panel.
    Choose(*icon, 1);
    EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown); }, 15000)) << "the first entry did not hide the frame";
    Choose(*icon, 1);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(shown); }, 15000)) << "the first entry did not show the frame";
    Choose(*icon, 3);
    ClientWindow box;
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000)) << "the last entry asked nothing";
    AnswerMessageBox(box, true);
    EXPECT_EQ(client_->WaitForExit(30000), 0);
    EXPECT_TRUE(WaitFor([&] { return !FindIcon(picture); }, 15000)) << "the icon stayed on the panel";
}

// The panel ends and starts again (after a crash, or a change of its settings): the icon docks
// in the new tray by itself, and a tray shows it again, so F10 hides the frame once more.
TEST_F(TrayOnThePanel, TheIconDocksAgainWhenThePanelStartsAgain)
{
    const std::string panel = Env("MORVANE_IT_PANEL");
    if (panel != "tint2-systray" && panel != "lxpanel")
        GTEST_SKIP() << "the XEmbed trays are started again here; " << panel << " is not one";
    const pid_t first = static_cast<pid_t>(std::atoi(Env("MORVANE_IT_PANEL_PID").c_str()));
    ASSERT_GT(first, 0) << "the harness names no panel process";
    ASSERT_TRUE(WaitFor(TrayReady, 30000)) << "the panel's tray never came up";
    ClientWindow frame = Start();
    const Picture picture = TrayPicture();
    ASSERT_EQ(picture.argb.size(), 32u * 32u);
    ASSERT_TRUE(WaitFor([&] { return FindIcon(picture).has_value(); }, 30000)) << "the icon is not on the panel";

    ASSERT_EQ(kill(first, SIGTERM), 0);
    ASSERT_TRUE(WaitFor([] { return !TrayReady(); }, 15000)) << "the panel did not end";
    const std::string rc = Env("MORVANE_SOURCE_DIR") + "/tests/integration/desktop/tint2-systray.tint2rc";
    const pid_t again = fork();
    if (again == 0) {
        if (panel == "lxpanel")
            execlp("lxpanel", "lxpanel", "--profile", "morvane", static_cast<char*>(nullptr));
        else
            execlp("tint2", "tint2", "-c", rc.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(again, 0);
    std::optional<Rect> icon;
    EXPECT_TRUE(WaitFor([&] { return (icon = FindIcon(picture)).has_value(); }, 30000))
        << "the icon did not come back to the new panel";
    if (icon) {
        ClientWindow shown;
        EXPECT_TRUE(Xdotool("key F10"));
        EXPECT_TRUE(WaitFor([&] { return !FindFrame(shown) && !Listed(frame.id); }, 15000))
            << "F10 did not hide the frame into the new tray";
        ClickAt(*icon, 1);
        ParkPointer();
        EXPECT_TRUE(WaitFor([&] { return FindFrame(shown); }, 15000)) << "the icon did not bring the frame back";
    }
    EXPECT_TRUE(client_->Running());
    kill(again, SIGTERM);
    waitpid(again, nullptr, 0);
}

} // namespace
