// The launcher and the frame's modes on the desktops players have: the test runs under the
// window manager the harness started (run_integration.sh --wm), at the GDK_SCALE it was given.
// Everything is observed from outside, in the X server's device pixels.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/integration/client_session.h"
#include "tests/integration/web_processes.h"

namespace {

using namespace clienttest;

// What the harness's desktop is like: the screen in device pixels, GTK's scale, the panel.
struct Desktop {
    int width = 0, height = 0;
    int scale = 1;
    int panel = 0;       // device pixels reserved along the bottom edge, or the top one
    bool panelOnTop = false;  // GNOME's top bar
    std::string wm;      // openbox, icewm, i3, weston, mutter; empty on a bare X server
    bool wmSizesMaximised = false;  // no work area known to X clients: the manager's maximise

    // The work area as the client sees it, back in device pixels: GTK's units round inwards.
    int WorkTop() const { return panelOnTop ? panel : 0; }
    int WorkHeight() const { return (height - panel) / scale * scale; }
    Rect Maximised() const { return Rect{0, WorkTop(), width, WorkHeight()}; }
    // A window of w × h units centred in the work area, as the client centres its windows.
    Rect Centred(int w, int h) const
    {
        return Rect{(width / scale - w) / 2 * scale, WorkTop() + (WorkHeight() / scale - h) / 2 * scale, w * scale,
                    h * scale};
    }
};

Desktop TheDesktop()
{
    Desktop d;
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        d.width = DisplayWidth(display, DefaultScreen(display));
        d.height = DisplayHeight(display, DefaultScreen(display));
        XCloseDisplay(display);
    }
    d.scale = std::max(1, std::atoi(Env("GDK_SCALE").c_str()));
    d.panel = std::atoi(Env("MORVANE_IT_PANEL_HEIGHT").c_str());
    d.panelOnTop = Env("MORVANE_IT_PANEL_EDGE") == "top";
    d.wm = Env("MORVANE_IT_WM");
    if (d.wm.empty() && OnDesktop())
        d.wm = "openbox";
    d.wmSizesMaximised = d.wm == "weston";
    return d;
}

bool FindScaledLauncher(const Desktop& d, ClientWindow& out)
{
    for (const ClientWindow& w : ClientWindows())
        if (w.name == kClientTitle && w.rect.w == 1600 * d.scale && w.rect.h == 800 * d.scale) {
            out = w;
            return true;
        }
    return false;
}

bool FindScaledFrame(const Desktop& d, ClientWindow& out)
{
    for (const ClientWindow& w : ClientWindows())
        if (w.name == kClientTitle && !(w.rect.w == 1600 * d.scale && w.rect.h == 800 * d.scale)) {
            out = w;
            return true;
        }
    return false;
}

// The desktop's states of the window (_NET_WM_STATE), in xprop's words.
std::string WmState(const ClientWindow& w)
{
    return Shell("xprop -id " + std::to_string(w.id) + " _NET_WM_STATE 2>&1");
}

bool FullScreenState(const ClientWindow& w)
{
    return WmState(w).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
}

// The frame is out of the user's view: unmapped, or iconified by a manager that keeps it mapped
// (mutter keeps a minimised X window's surface for its overview).
bool FrameOutOfView(const Desktop& d)
{
    ClientWindow frame;
    return !FindScaledFrame(d, frame) || WmState(frame).find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

// The frame in view at the rectangle, in the desktop's full-screen state or not.
bool FrameInView(const Desktop& d, ClientWindow& frame, const Rect& rect, bool fullScreen)
{
    if (!FindScaledFrame(d, frame) || !(frame.rect == rect))
        return false;
    const std::string state = WmState(frame);
    return state.find("_NET_WM_STATE_HIDDEN") == std::string::npos &&
           (state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos) == fullScreen;
}

// A click through the X server's test extension, which XWayland serves as well (xdotool's
// pointer warp is refused there: a Wayland compositor owns the pointer). The pauses pace the
// input as a hand would, the motion seen before the press; no verdict rests on them: what a click
// must do is waited for, and a title button's click is given again while nothing changed.
void PointerTo(int x, int y, bool click)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    Sleep(200);
    if (!click) {
        XCloseDisplay(display);
        return;
    }
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    Sleep(80);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    Sleep(300);
}

// F10 and F11 are the frame's only while it is the active window: a key waits for the desktop
// to have given the frame the keyboard after its last change of mode.
// (weston's X window manager gives no X window the focus: there the keys reach the frame's
// grabs alone, which stay while the frame is the active window.)
void PressFrameKey(const Desktop& d, const ClientWindow& frame, const std::string& key)
{
    if (d.wm != "weston") {
        EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == frame.id; }, 15000)) << "the frame never got the keyboard";
    }
    EXPECT_TRUE(Xdotool("key " + key));
}

void ClickTitleButton(const Desktop& d, const ClientWindow& frame, int offsetFromRight)
{
    PointerTo(frame.rect.x + frame.rect.w - (offsetFromRight - 12) * d.scale, frame.rect.y + 14 * d.scale, true);
    PointerTo(0, d.height / 2, false);  // out of the buttons' way
}

// A title button's click, and what it must lead to. The frame lays out its buttons for a new
// size once it has heard of it, which may be after the desktop shows the size: a click that
// came too early, and found no button, is given again while nothing has changed.
bool ClickTitleButtonUntil(const Desktop& d, const ClientWindow& frame, int offsetFromRight,
                           const std::function<bool()>& done)
{
    ClientWindow now;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ClickTitleButton(d, frame, offsetFromRight);
        if (WaitFor(done, 10000))
            return true;
        if (!FindScaledFrame(d, now) || !(now.rect == frame.rect))
            return false; // the click did something else
    }
    return false;
}

std::string TrayItem()
{
    const std::string names = Shell("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                                    "--method org.freedesktop.DBus.ListNames");
    const size_t at = names.find("org.kde.StatusNotifierItem-");
    return at == std::string::npos ? std::string() : names.substr(at, names.find('\'', at) - at);
}

void ActivateTrayItem(const std::string& item)
{
    Shell("gdbus call --session --dest " + item +
          " --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate 0 0 2>&1");
}

// The launcher at its own size, and the frame in every mode, each where the desktop's panel
// leaves room: restore and maximise with the title buttons, full screen and back with F11, the
// boss key F10 and back in the mode the frame had, minimise and back from the taskbar.
TEST(WindowModes, LauncherAndFrameKeepTheirGeometryOnThisDesktop)
{
    const Desktop d = TheDesktop();
    ASSERT_GT(d.width, 0);
    SCOPED_TRACE("window manager " + d.wm + ", scale " + std::to_string(d.scale) + ", panel " +
                 std::to_string(d.panel));
    DemoSite site({"--autologin", "--autologin-ms", "6000"});
    Client client;

    // A fixed-size window: never tiled, never stretched.
    ClientWindow launcher;
    ASSERT_TRUE(WaitFor([&] { return FindScaledLauncher(d, launcher); }, 60000)) << "the launcher never showed";
    EXPECT_GE(launcher.rect.x, 0);
    EXPECT_GE(launcher.rect.y, d.WorkTop()) << "the launcher reaches under the top bar";
    EXPECT_LE(launcher.rect.y + launcher.rect.h, d.WorkTop() + d.WorkHeight()) << "the launcher reaches under the panel";
    if (!d.wmSizesMaximised && d.wm != "i3") {
        EXPECT_EQ(launcher.rect, d.Centred(1600, 800)) << ToString(launcher.rect);
    }
    // The login popup lies exactly over the launcher picture, wherever the desktop put it.
    // (weston's X window manager places each new X window itself, at random unless it saw a
    // position at the map, and ignores the moves of mapped windows: no client can lay one of
    // its windows over another there, so weston is left out of this check.)
    if (d.wm != "weston") {
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const ClientWindow& w : ClientWindows())
                    if (w.id != launcher.id && w.rect.w == launcher.rect.w && w.rect.h == launcher.rect.h)
                        return FindScaledLauncher(d, launcher) && w.rect == launcher.rect;
                return false;
            },
            15000))
            << "the login popup is not over the launcher at " << ToString(launcher.rect);
    }

    // Maximised after the login: the work area, never under the panel.
    ClientWindow frame;
    if (!WaitFor([&] { return FindScaledFrame(d, frame); }, 90000)) {
        for (const ClientWindow& w : ClientWindows())
            std::fprintf(stderr, "window \"%s\" %s\n", w.name.c_str(), ToString(w.rect).c_str());
        FAIL() << "the frame never showed";
    }
    Rect maximised = d.Maximised();
    if (d.wmSizesMaximised) {
        // The manager sizes it: whatever it gives, inside the screen and short of full screen.
        // (weston shows the new width first at the old place, then moves it to the left edge.)
        EXPECT_TRUE(WaitFor(
            [&] {
                return FindScaledFrame(d, frame) && frame.rect.x == 0 && frame.rect.w == d.width &&
                       WmState(frame).find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
            },
            30000))
            << ToString(frame.rect) << " " << WmState(frame);
        maximised = frame.rect;
        EXPECT_LE(maximised.y + maximised.h, d.height);

    }
    EXPECT_TRUE(WaitFor([&] { return FindScaledFrame(d, frame) && frame.rect == maximised; }, 30000))
        << ToString(frame.rect) << " instead of " << ToString(maximised);
    EXPECT_FALSE(FullScreenState(frame));
    ExpectWebContentSandboxed();

    // The restore button: 1000 × 700 at its centred place in one piece, not at (0, 0).
    // (weston places windows itself: there only the size is the frame's.)
    const Rect restored = d.Centred(1000, 700);
    ClientWindow now = frame;
    EXPECT_TRUE(ClickTitleButtonUntil(d, frame, 57, [&] {
        return FindScaledFrame(d, now) && now.rect.w == restored.w && now.rect.h == restored.h &&
               (d.wmSizesMaximised || (now.rect.x == restored.x && now.rect.y == restored.y));
    })) << ToString(now.rect) << " instead of " << ToString(restored);
    frame = now;

    // The maximise button in the same place brings the work area back. (Under weston a click
    // injected into the restored frame has not reached it; F11 maximises it there, as full
    // screen asks for the maximised rectangle where no panel is known.)
    const auto isMaximised = [&] { return FindScaledFrame(d, frame) && frame.rect == maximised; };
    if (d.wm == "weston") {
        PressFrameKey(d, frame, "F11");
        EXPECT_TRUE(WaitFor(isMaximised, 15000)) << ToString(frame.rect);
    } else {
        EXPECT_TRUE(ClickTitleButtonUntil(d, frame, 57, isMaximised)) << ToString(frame.rect);
    }

    // F11: the whole screen, in the desktop's full-screen state; F11 again: maximised again.
    // Where X clients learn nothing of the panels, full screen asks for what maximised asks for,
    // and the frame stays as the manager maximised it.
    const Rect whole = d.wmSizesMaximised ? maximised : Rect{0, 0, d.width, d.height};
    const bool fullScreenState = !d.wmSizesMaximised;
    PressFrameKey(d, frame, "F11");
    EXPECT_TRUE(WaitFor(
        [&] {
            return FindScaledFrame(d, frame) && frame.rect == whole && FullScreenState(frame) == fullScreenState;
        },
        15000))
        << ToString(frame.rect) << " " << WmState(frame);

    PressFrameKey(d, frame, "F11");
    EXPECT_TRUE(WaitFor([&] { return FindScaledFrame(d, frame) && frame.rect == maximised && !FullScreenState(frame); },
                        15000))
        << "F11 did not leave full screen: " << ToString(frame.rect) << " " << WmState(frame);
    PressFrameKey(d, frame, "F11");
    EXPECT_TRUE(WaitFor([&] { return FindScaledFrame(d, frame) && FullScreenState(frame) == fullScreenState; }, 15000))
        << ToString(frame.rect) << " " << WmState(frame);

    // The boss key in full screen, and back: full screen again. Where no tray shows the icon the
    // boss key minimises, and the way back is the one a taskbar or GNOME's overview takes: the
    // desktop activates the window. (weston shows no tray and keeps no iconified windows: there
    // the boss key leaves the frame in view.)
    if (d.wm == "mutter") {
        PressFrameKey(d, frame, "F10");
        EXPECT_TRUE(WaitFor([&] { return FrameOutOfView(d); }, 15000)) << "F10 did not hide the frame";
        EXPECT_TRUE(Xdotool("windowactivate " + std::to_string(frame.id)));
        EXPECT_TRUE(WaitFor([&] { return FrameInView(d, frame, whole, fullScreenState); }, 15000))
            << "not back in full screen: " << ToString(frame.rect) << " " << WmState(frame);
    } else if (d.wm != "weston") {
        const std::string item = TrayItem();
        ASSERT_FALSE(item.empty()) << "no tray item";
        PressFrameKey(d, frame, "F10");
        EXPECT_TRUE(WaitFor([&] { return FrameOutOfView(d); }, 15000)) << "F10 did not hide the frame";
        ActivateTrayItem(item);
        EXPECT_TRUE(WaitFor([&] { return FrameInView(d, frame, whole, fullScreenState); }, 15000))
            << "not back in full screen: " << ToString(frame.rect) << " " << WmState(frame);
    }
    PressFrameKey(d, frame, "F11");
    EXPECT_TRUE(WaitFor([&] { return FindScaledFrame(d, frame) && frame.rect == maximised && !FullScreenState(frame); },
                        15000))
        << ToString(frame.rect) << " " << WmState(frame);

    // Minimised with its button, back from the taskbar (the window list): maximised again.
    // (i3 and weston keep no iconified windows.)
    if (d.wm != "i3" && d.wm != "weston") {
        EXPECT_TRUE(ClickTitleButtonUntil(d, frame, 86, [&] { return FrameOutOfView(d); }))
            << "the frame did not minimise";
        EXPECT_TRUE(Xdotool("windowactivate " + std::to_string(frame.id)));
        EXPECT_TRUE(WaitFor([&] { return FrameInView(d, frame, maximised, false); }, 15000))
            << ToString(frame.rect) << " " << WmState(frame);
    }
    EXPECT_TRUE(client.Running());
}

} // namespace
