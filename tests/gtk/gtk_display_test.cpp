// Real windows on an X server (the harness's private Xvfb), driven the way a user drives them:
// keys and clicks with xdotool, pictures with an X screenshot.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <thread>

#include "display_test_support.h"
#include "foreign_host.h"
#include "platform/backend/gtk/gtk_backend.h"
#include "platform/user/winuser.h"

// Last: Xlib's macros would clash with the names above.
#include <gdk/gdkx.h>

using namespace display_test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80), kGold = RGB(0xCB, 0xAE, 0x5B);

class Display : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartBackend();
        TakeReceived();
        // With a compositor, every test starts once the screen is composited.
        if (std::getenv("MORVANE_TEST_COMPOSITOR") != nullptr) {
            ASSERT_TRUE(PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()) != FALSE; }, 10000));
        }
    }
    void TearDown() override
    {
        for (HWND hwnd : windows_)
            DestroyWindow(hwnd);
        PumpFor(50);
    }
    HWND Window(const RECT& rect, const COLORREF (&quarters)[4], DWORD exStyle = 0)
    {
        HWND hwnd = CreateTestWindow(rect, quarters, exStyle);
        windows_.push_back(hwnd);
        return hwnd;
    }
    static bool Got(HWND hwnd, UINT message, WPARAM wParam, std::vector<Received>& seen)
    {
        auto more = TakeReceived();
        seen.insert(seen.end(), more.begin(), more.end());
        return std::any_of(seen.begin(), seen.end(), [&](const Received& r) {
            return r.hwnd == hwnd && r.message == message && (wParam == WPARAM(-1) || r.wParam == wParam);
        });
    }
    std::vector<HWND> windows_;
};

using HotKey = Display;

TEST_F(HotKey, KeyPressedAnywhereReachesTheRegisteredWindow)
{
    const COLORREF colours[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND hwnd = Window({100, 100, 300, 200}, colours);
    ASSERT_TRUE(RegisterHotKey(hwnd, 1, 0, VK_F5));
    PumpFor(200);

    std::vector<Received> seen;
    ASSERT_EQ(RunCommand("xdotool key F5"), 0);
    EXPECT_TRUE(PumpUntil([&] { return Got(hwnd, WM_HOTKEY, 1, seen); }));

    // Caps Lock does not change the key.
    seen.clear();
    ASSERT_EQ(RunCommand("xdotool key Caps_Lock F5 Caps_Lock"), 0);
    EXPECT_TRUE(PumpUntil([&] { return Got(hwnd, WM_HOTKEY, 1, seen); }));

    // Released, the key is nobody's: pressing it again brings nothing.
    ASSERT_TRUE(UnregisterHotKey(hwnd, 1));
    seen.clear();
    ASSERT_EQ(RunCommand("xdotool key F5"), 0);
    PumpFor(300);
    EXPECT_FALSE(Got(hwnd, WM_HOTKEY, WPARAM(-1), seen));
}

// A key the server gave the focused window before the grab was in place, but that the window
// takes in after its registration (the frame registers its keys when it is activated, and the
// first press can come right after the focus), is the hot key too, as in Windows' ordered input.
TEST_F(HotKey, KeyThatReachedTheFocusedWindowBeforeTheGrabIsTheHotKeyOnceRegistered)
{
    const COLORREF colours[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND hwnd = Window({100, 100, 300, 200}, colours);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hwnd) && XidOf(hwnd) != 0; }));
    ::Display* x = gdk_x11_get_default_xdisplay();
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(x, XidOf(hwnd), &attributes) && attributes.map_state == IsViewable;
    }));
    XSetInputFocus(x, XidOf(hwnd), RevertToParent, CurrentTime);
    XSync(x, False);
    std::vector<Received> seen;
    TakeReceived();
    // Pressed while no grab exists: the server hands it to the focused window. Nothing is
    // taken in until the registration is done.
    ASSERT_EQ(RunCommand("xdotool key F5"), 0);
    ASSERT_TRUE(RegisterHotKey(hwnd, 4, 0, VK_F5));
    EXPECT_TRUE(PumpUntil([&] { return Got(hwnd, WM_HOTKEY, 4, seen); }));
    EXPECT_FALSE(Got(hwnd, WM_KEYDOWN, VK_F5, seen)) << "the key reached the window as well";

    // With the grab in place, a press is one hot key, not one from the grab and one from the
    // focused window.
    seen.clear();
    ASSERT_EQ(RunCommand("xdotool key F5"), 0);
    EXPECT_TRUE(PumpUntil([&] { return Got(hwnd, WM_HOTKEY, 4, seen); }));
    PumpFor(300);
    const auto later = TakeReceived();
    seen.insert(seen.end(), later.begin(), later.end());
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [&](const Received& r) { return r.hwnd == hwnd && r.message == WM_HOTKEY; }),
              1);
    UnregisterHotKey(hwnd, 4);
}

TEST_F(HotKey, KeyHeldByAnotherRegistrationCannotBeTaken)
{
    const COLORREF colours[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND first = Window({100, 100, 200, 200}, colours);
    HWND second = Window({300, 100, 400, 200}, colours);
    ASSERT_TRUE(RegisterHotKey(first, 2, 0, VK_F10));
    EXPECT_FALSE(RegisterHotKey(second, 2, 0, VK_F10));
    // With a modifier it is another key.
    EXPECT_TRUE(RegisterHotKey(second, 3, MOD_CONTROL, VK_F10));

    std::vector<Received> seen;
    ASSERT_EQ(RunCommand("xdotool key ctrl+F10"), 0);
    EXPECT_TRUE(PumpUntil([&] { return Got(second, WM_HOTKEY, 3, seen); }));
    EXPECT_FALSE(Got(first, WM_HOTKEY, WPARAM(-1), seen));
    UnregisterHotKey(first, 2);
    UnregisterHotKey(second, 3);
}

// On Windows a hot key never deactivates the window; X sends focus events for the key's grab,
// and a window that registers its keys while active must keep them through every press.
TEST_F(HotKey, PressDoesNotDeactivateTheActiveWindow)
{
    const COLORREF colours[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND hwnd = Window({100, 100, 300, 200}, colours);
    SetForegroundWindow(hwnd);
    PumpFor(500);
    ASSERT_EQ(GetActiveWindow(), hwnd);
    ASSERT_TRUE(RegisterHotKey(hwnd, 1, 0, VK_F11));
    TakeReceived();

    std::vector<Received> seen;
    auto presses = [&] {
        Got(hwnd, WM_HOTKEY, 1, seen); // collects what came
        return std::count_if(seen.begin(), seen.end(), [](const Received& r) { return r.message == WM_HOTKEY; });
    };
    for (int press = 1; press <= 3; ++press) {
        ASSERT_EQ(RunCommand("xdotool key F11"), 0);
        EXPECT_TRUE(PumpUntil([&] { return presses() == press; })) << "press " << press;
    }
    PumpFor(300);
    EXPECT_FALSE(Got(hwnd, WM_ACTIVATE, WPARAM(-1), seen)) << "a hot key press changed the activation";
    EXPECT_EQ(GetActiveWindow(), hwnd);
    UnregisterHotKey(hwnd, 1);
}

using LayeredWindow = Display;

TEST_F(LayeredWindow, ClickOnAKeyedPixelGoesToTheWindowBelow)
{
    const COLORREF below[4] = {kBlue, kBlue, kBlue, kBlue};
    // The upper window's left half is the key colour, its right half red.
    const COLORREF above[4] = {kGreen, kRed, kGreen, kRed};
    HWND lower = Window({200, 200, 600, 400}, below);
    HWND upper = Window({200, 200, 600, 400}, above, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(upper, RGB(0, 255, 0), 255, LWA_COLORKEY));
    InvalidateRect(upper, nullptr, TRUE);
    PumpFor(400);

    // What the screen shows: the lower window through the keyed half, red beside it.
    auto pixels = Screenshot({250, 250, 251, 251});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0], 0x0000FFu);
    pixels = Screenshot({550, 250, 551, 251});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0], 0xFF0000u);

    // A click on a visible pixel belongs to the upper window; one on a keyed pixel falls
    // through to the window below (which then comes to the front, as a clicked window does).
    std::vector<Received> seen;
    ASSERT_EQ(RunCommand("xdotool mousemove 550 250 click 1"), 0);
    EXPECT_TRUE(PumpUntil([&] { return Got(upper, WM_LBUTTONDOWN, WPARAM(-1), seen); }));
    EXPECT_FALSE(Got(lower, WM_LBUTTONDOWN, WPARAM(-1), seen));

    seen.clear();
    ASSERT_EQ(RunCommand("xdotool mousemove 250 250 click 1"), 0);
    EXPECT_TRUE(PumpUntil([&] { return Got(lower, WM_LBUTTONDOWN, WPARAM(-1), seen); }));
    EXPECT_FALSE(Got(upper, WM_LBUTTONDOWN, WPARAM(-1), seen));
}

// Constant alpha is real alpha when a compositor runs; without one the window can only be shaped,
// so it shows opaque.
TEST_F(LayeredWindow, ConstantAlphaBlendsWithTheWindowBelowWhenComposited)
{
    const bool composited = std::getenv("MORVANE_TEST_COMPOSITOR") != nullptr;
    const COLORREF below[4] = {kBlue, kBlue, kBlue, kBlue};
    const COLORREF above[4] = {kRed, kRed, kRed, kRed};
    Window({200, 200, 600, 400}, below);
    HWND upper = Window({200, 200, 600, 400}, above, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(upper, 0, 128, LWA_ALPHA));
    PumpFor(600);
    auto pixels = Screenshot({300, 300, 301, 301});
    ASSERT_EQ(pixels.size(), 1u);
    const int red = static_cast<int>(pixels[0] >> 16), green = static_cast<int>((pixels[0] >> 8) & 0xFF),
              blue = static_cast<int>(pixels[0] & 0xFF);
    if (composited) {
        EXPECT_NEAR(red, 128, 4);
        EXPECT_NEAR(blue, 127, 4);
    } else {
        EXPECT_EQ(red, 255);
        EXPECT_EQ(blue, 0);
    }
    EXPECT_EQ(green, 0);
}

using Screen = Display;

TEST_F(Screen, ShowsTheBackingSurfacePixelForPixel)
{
    const COLORREF colours[4] = {kRed, kGold, kWhite, kBlue};
    const RECT rect{50, 60, 250, 160};
    HWND hwnd = Window(rect, colours);
    PumpFor(400);
    ASSERT_TRUE(IsWindowVisible(hwnd));

    auto pixels = Screenshot(rect);
    ASSERT_EQ(pixels.size(), 200u * 100u);
    const std::uint32_t expected[4] = {0xFF0000, 0xCBAE5B, 0xFFFFFF, 0x0000FF};
    int wrong = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            int quarter = (y < 50 ? 0 : 2) + (x < 100 ? 0 : 1);
            if (pixels[static_cast<std::size_t>(y) * 200 + x] != expected[quarter])
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

using WindowState = Display;

TEST_F(WindowState, PlacementReachesTheXWindowAndComesBack)
{
    const COLORREF colours[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND hwnd = Window({100, 100, 400, 300}, colours);
    PumpFor(200);

    ASSERT_TRUE(MoveWindow(hwnd, 120, 140, 320, 240, TRUE));
    PumpFor(200);
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(dynamic_cast<GtkBackend*>(GetWindowBackend())->NativeWindowOf(hwnd)));
    ASSERT_NE(surface, nullptr);
    int x = 0, y = 0;
    gdk_window_get_origin(surface, &x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 140);
    EXPECT_EQ(gdk_window_get_width(surface), 320);
    EXPECT_EQ(gdk_window_get_height(surface), 240);

    // Moved by someone else (here xdotool, as a desktop would): the window manager learns it.
    ASSERT_EQ(RunCommand("xdotool windowmove " + std::to_string(XidOf(hwnd)) + " 333 222"), 0);
    RECT rect{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(hwnd, &rect);
        return rect.left == 333 && rect.top == 222;
    }));
    EXPECT_EQ(rect.right - rect.left, 320);

    ShowWindow(hwnd, SW_MAXIMIZE);
    PumpFor(200);
    EXPECT_TRUE(IsZoomed(hwnd));
    GetWindowRect(hwnd, &rect);
    gdk_window_get_origin(surface, &x, &y);
    EXPECT_EQ(x, rect.left);
    EXPECT_EQ(y, rect.top);
    EXPECT_EQ(gdk_window_get_width(surface), rect.right - rect.left);
    EXPECT_EQ(gdk_window_get_height(surface), rect.bottom - rect.top);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));

    ShowWindow(hwnd, SW_MINIMIZE);
    PumpFor(200);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_FALSE(gdk_window_is_viewable(surface));

    // Restored from the taskbar, a window that was maximised comes back maximised; restored
    // once more, it is a normal window again.
    ShowWindow(hwnd, SW_RESTORE);
    PumpFor(200);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_TRUE(IsZoomed(hwnd));
    EXPECT_TRUE(gdk_window_is_viewable(surface));
    ShowWindow(hwnd, SW_RESTORE);
    PumpFor(200);
    EXPECT_FALSE(IsZoomed(hwnd));
    GetWindowRect(hwnd, &rect);
    gdk_window_get_origin(surface, &x, &y);
    EXPECT_EQ(x, rect.left);
    EXPECT_EQ(gdk_window_get_width(surface), rect.right - rect.left);
}

TEST_F(WindowState, TheWindowIconReachesTheGtkWindow)
{
    // A 16 x 16 icon, 24-bit colour RGB(0x12, 0x34, 0x56), its top-left pixel masked out.
    std::vector<BYTE> image(40, 0);
    image[0] = 40, image[4] = 16, image[8] = 32, image[12] = 1, image[14] = 24;
    for (int i = 0; i < 16 * 16; ++i)
        image.insert(image.end(), {0x56, 0x34, 0x12});
    for (int row = 15; row >= 0; --row)
        image.insert(image.end(), {static_cast<BYTE>(row == 0 ? 0x80 : 0), 0, 0, 0});
    HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    const COLORREF colours[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND hwnd = Window({100, 100, 200, 200}, colours);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    // The window keeps its own copy: the icon may be destroyed while the window still shows it.
    DestroyIcon(icon);
    PumpFor(50);
    GdkPixbuf* shown = gtk_window_get_icon(dynamic_cast<GtkBackend*>(GetWindowBackend())->NativeWindowOf(hwnd));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(gdk_pixbuf_get_width(shown), 16);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(shown));
    const guchar* pixels = gdk_pixbuf_get_pixels(shown);
    EXPECT_EQ(pixels[3], 0);  // the masked corner
    const std::vector<guchar> second(pixels + 4, pixels + 8);
    EXPECT_EQ(second, (std::vector<guchar>{0x12, 0x34, 0x56, 0xFF}));
}

TEST_F(WindowState, ScreenMetricsComeFromTheMonitor)
{
    // The harness's X server is 1920 x 1080 and runs no panel: no taskbar height.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.right - area.left, 1920);
    EXPECT_EQ(area.bottom - area.top, 1080);
}

using PopupMenu = Display;

TEST_F(PopupMenu, ReturnsTheChosenCommand)
{
    const COLORREF colours[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND hwnd = Window({100, 100, 400, 300}, colours);
    PumpFor(200);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 32775, L"隐藏/显示(F10)");
    AppendMenuW(menu, MF_STRING, 32776, L"清理缓存");
    AppendMenuW(menu, MF_STRING, 32777, L"退出");

    // The menu runs modally on this thread; the "user" picks the second item meanwhile.
    std::thread user([] {
        if (WaitForPopupWindow(15000))
            RunCommand("xdotool key Down Down Return");
    });
    UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 150, 150, 0, hwnd, nullptr));
    user.join();
    EXPECT_EQ(chosen, 32776u);

    // Dismissed with Escape, it returns 0.
    std::thread dismiss([] {
        if (WaitForPopupWindow(15000))
            RunCommand("xdotool key Escape");
    });
    chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, hwnd, nullptr));
    dismiss.join();
    EXPECT_EQ(chosen, 0u);
    DestroyMenu(menu);
}

} // namespace

namespace {

using NativeView = Display;

gboolean PaintMagenta(GtkWidget*, cairo_t* cr, gpointer)
{
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    return TRUE;
}

TEST_F(NativeView, ShowsOverItsChildWindowEvenInAKeyedHole)
{
    const COLORREF blue[4] = {kBlue, kBlue, kBlue, kBlue};
    const COLORREF keyed[4] = {kGreen, kGreen, kGreen, kGreen};
    Window({300, 300, 700, 500}, blue);
    HWND layered = Window({300, 300, 700, 500}, keyed, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(0, 255, 0), 255, LWA_COLORKEY));
    HWND child = CreateWindowExW(0, L"DisplayTestWindow", L"view", WS_CHILD | WS_VISIBLE, 100, 50, 200, 100, layered,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);

    // The web view is such a native widget; a plain drawing area stands in for it.
    GtkWidget* view = gtk_drawing_area_new();
    g_object_ref_sink(view);
    g_signal_connect(view, "draw", G_CALLBACK(PaintMagenta), nullptr);
    ASSERT_TRUE(SetWindowNativeView(child, view));
    PumpFor(400);

    auto inView = Screenshot({500, 400, 501, 401});
    auto inHole = Screenshot({320, 320, 321, 321});
    ASSERT_EQ(inView.size(), 1u);
    ASSERT_EQ(inHole.size(), 1u);
    EXPECT_EQ(inView[0], 0xFF00FFu);
    EXPECT_EQ(inHole[0], 0x0000FFu);

    // Hidden with its child window, the view leaves the hole to the window below.
    ShowWindow(child, SW_HIDE);
    PumpFor(300);
    inView = Screenshot({500, 400, 501, 401});
    ASSERT_EQ(inView.size(), 1u);
    EXPECT_EQ(inView[0], 0x0000FFu);

    DestroyWindow(child);
    g_object_unref(view);
}


using EmbeddedWindow = Display;

// The warnings and criticals GLib, GDK and GTK log while it lives, however they log them; they
// are still written out as usual.
class Complaints {
public:
    Complaints()
    {
        static const bool installed = [] {
            g_log_set_writer_func(Write, nullptr, nullptr);
            return true;
        }();
        (void)installed;
        Current() = &m_text;
    }
    ~Complaints() { Current() = nullptr; }
    const std::string& Text() const { return m_text; }

private:
    static std::string*& Current()
    {
        static std::string* current = nullptr;
        return current;
    }
    static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
    {
        if (Current() && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)))
            for (gsize i = 0; i < count; ++i)
                if (g_strcmp0(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0)
                    *Current() += std::string(static_cast<const char*>(fields[i].value)) + "\n";
        return g_log_writer_default(level, fields, count, data);
    }
    std::string m_text;
};

TEST_F(EmbeddedWindow, OutlivesTheWindowItIsShownIn)
{
    // A handle of another process's window, as the frame's handle is to a game window.
    const HWND hostHandle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>((77u << 22) | (5u << 2)));
    ForeignHost host({200, 200, 600, 500}, hostHandle);
    const COLORREF green[4] = {kGreen, kGreen, kGreen, kGreen};
    HWND hwnd = CreateTestWindow({0, 0, 300, 200}, green, 0, false);
    ASSERT_NE(hwnd, nullptr);
    windows_.push_back(hwnd);
    // Shown inside the host 30 pixels down, before it is first mapped (as SetParent does).
    dynamic_cast<GtkBackend*>(GetWindowBackend())->EmbedNativeWindow(hwnd, hostHandle, POINT{0, 30});
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    PumpFor(300);
    auto shown = Screenshot({210, 240, 211, 241});
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0], 0x00FF00u) << "the window is not shown inside its host";

    Complaints complaints;
    const unsigned long xWindow = XidOf(hwnd);
    host.Vanish();
    // A request about the window that crossed its destruction is no fatal error.
    MoveOnOurConnection(xWindow);
    PumpFor(300);
    EXPECT_TRUE(IsWindow(hwnd));
    // The window is still its owner's to place, hide, show and destroy.
    EXPECT_TRUE(MoveWindow(hwnd, 0, 0, 320, 220, TRUE));
    ShowWindow(hwnd, SW_HIDE);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(200);
    auto after = Screenshot({210, 240, 211, 241});
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], 0x00FF00u) << "the window came back on the screen of its own";
    EXPECT_TRUE(DestroyWindow(hwnd));
    windows_.clear();
    PumpFor(100);
    EXPECT_EQ(complaints.Text(), "");
}
} // namespace

namespace {

// Under a real desktop: the openbox window manager and a tint2 panel reserving 40 pixels at the
// bottom of the 1920 x 1080 screen.
class Desktop : public Display {
protected:
    void SetUp() override
    {
        Display::SetUp();
        if (std::getenv("MORVANE_TEST_DESKTOP") == nullptr)
            GTEST_SKIP() << "needs the harness's desktop (--desktop)";
    }
    // Where X says the window is.
    static RECT XRect(HWND hwnd)
    {
        GdkWindow* surface =
            gtk_widget_get_window(GTK_WIDGET(dynamic_cast<GtkBackend*>(GetWindowBackend())->NativeWindowOf(hwnd)));
        if (surface == nullptr)
            return RECT{};
        int x = 0, y = 0;
        gdk_window_get_origin(surface, &x, &y);
        return RECT{x, y, x + gdk_window_get_width(surface), y + gdk_window_get_height(surface)};
    }
    static bool XRectIs(HWND hwnd, const RECT& expected)
    {
        return PumpUntil(
            [&] {
                RECT r = XRect(hwnd);
                return r.left == expected.left && r.top == expected.top && r.right == expected.right &&
                       r.bottom == expected.bottom;
            },
            15000);
    }
    static std::string NetWmState(HWND hwnd)
    {
        return CommandOutput("xprop -id " + std::to_string(XidOf(hwnd)) + " _NET_WM_STATE");
    }
};

::testing::AssertionResult SameRect(const RECT& a, const RECT& b)
{
    if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom
                                         << ") instead of (" << b.left << "," << b.top << ")-(" << b.right << ","
                                         << b.bottom << ")";
}

TEST_F(Desktop, TheTaskbarIsThePanelsReservedStrip)
{
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_TRUE(SameRect(area, {0, 0, 1920, 1040}));
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"");
    ASSERT_NE(taskbar, nullptr);
    RECT bar{};
    GetWindowRect(taskbar, &bar);
    EXPECT_TRUE(SameRect(bar, {0, 1040, 1920, 1080}));
}

// The frame's way: SC_MAXIMIZE, then its own geometry above the taskbar, full screen over the
// panel, minimised to the taskbar and back from it, restored at its centred place.
TEST_F(Desktop, TheWindowsOwnGeometryWinsInEveryMode)
{
    const COLORREF grey[4] = {kGrey, kGrey, kGrey, kGrey};
    HWND frame = Window({460, 190, 1460, 890}, grey);
    ASSERT_TRUE(XRectIs(frame, {460, 190, 1460, 890})) << "the window manager keeps the place we gave";

    HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"");
    RECT bar{};
    GetWindowRect(taskbar, &bar);
    SendMessageW(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SetWindowPos(frame, nullptr, 0, 0, 1920, 1080 - (bar.bottom - bar.top), SWP_NOZORDER);
    EXPECT_TRUE(XRectIs(frame, {0, 0, 1920, 1040})) << "maximised above the taskbar";
    PumpFor(500);
    RECT r{};
    GetWindowRect(frame, &r);
    EXPECT_TRUE(SameRect(r, {0, 0, 1920, 1040})) << "and it stays";
    EXPECT_TRUE(SameRect(XRect(frame), {0, 0, 1920, 1040}));
    EXPECT_TRUE(IsZoomed(frame));
    EXPECT_EQ(NetWmState(frame).find("_NET_WM_STATE_MAXIMIZED"), std::string::npos) << NetWmState(frame);

    // Full screen: the whole monitor, the panel covered.
    SetWindowPos(frame, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);
    EXPECT_TRUE(XRectIs(frame, {0, 0, 1920, 1080}));
    EXPECT_TRUE(PumpUntil([&] { return NetWmState(frame).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos; },
                          15000))
        << NetWmState(frame);
    PumpFor(300);
    auto overPanel = Screenshot({960, 1060, 961, 1061});
    ASSERT_EQ(overPanel.size(), 1u);
    EXPECT_EQ(overPanel[0], 0x808080u) << "the window, not the panel";
    EXPECT_TRUE(IsZoomed(frame));
    // The panel keeps its strip of the work area while our window covers it: a window leaving
    // full screen sizes itself above the taskbar from it.
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_TRUE(SameRect(area, {0, 0, 1920, 1040}));
    RECT barInFullScreen{};
    GetWindowRect(FindWindowW(L"Shell_TrayWnd", L""), &barInFullScreen);
    EXPECT_TRUE(SameRect(barInFullScreen, bar));

    // Back above the taskbar: an ordinary window again, the panel in sight.
    SetWindowPos(frame, nullptr, 0, 0, 1920, 1040, SWP_NOZORDER);
    EXPECT_TRUE(XRectIs(frame, {0, 0, 1920, 1040}));
    EXPECT_TRUE(PumpUntil([&] { return NetWmState(frame).find("_NET_WM_STATE_FULLSCREEN") == std::string::npos; },
                          15000));
    PumpFor(300);
    overPanel = Screenshot({960, 1060, 961, 1061});
    ASSERT_EQ(overPanel.size(), 1u);
    EXPECT_NE(overPanel[0], 0x808080u);

    // Minimised: iconified by the window manager. Restored from the taskbar: SC_RESTORE.
    SendMessageW(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(frame));
    EXPECT_TRUE(PumpUntil([&] { return NetWmState(frame).find("_NET_WM_STATE_HIDDEN") != std::string::npos; }, 15000))
        << NetWmState(frame);
    TakeReceived();
    std::vector<Received> seen;
    ASSERT_EQ(RunCommand("xdotool windowactivate " + std::to_string(XidOf(frame))), 0);
    EXPECT_TRUE(PumpUntil([&] { return Got(frame, WM_SYSCOMMAND, SC_RESTORE, seen); }, 15000));
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_TRUE(IsZoomed(frame));
    EXPECT_TRUE(XRectIs(frame, {0, 0, 1920, 1040}));

    SendMessageW(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(frame));
    EXPECT_TRUE(XRectIs(frame, {460, 190, 1460, 890}))
        << "restored at its place, not at " << XRect(frame).left << "," << XRect(frame).top << " - "
        << XRect(frame).right << "," << XRect(frame).bottom << " " << NetWmState(frame);
}

} // namespace
