// The desktop around the windows: screen metrics and the taskbar, layered windows, painting
// into the backing surface, popup menus and accelerators.
#include "user_test_support.h"

#include "platform/gdi/gdi.h"
#include "platform/user/menu_capture.h"

#include <atomic>
#include <thread>

// Checks window behaviour from two sides: what the Win32 calls report, and what the headless
// backend behind screen ends up holding as window states, layering, pixels, menus and embedded
// views. User and desktop actions are injected through screen and mostly need a pump before their
// effect can be read. Where a test needs window code of its own, it sets a handler in rec, which
// answers a message by filling in the result and returning true. Tests often clear the log just
// before the step they examine, so that setup messages do not count.
TEST_F(UserTest, ScreenMetricsAndTheTaskbarComeFromTheBackend)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The screen's 1080 rows less the taskbar's 40.
    EXPECT_EQ(work.bottom, 1040);
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"");
    ASSERT_TRUE(taskbar);
    RECT r{};
    GetWindowRect(taskbar, &r);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_FALSE(DestroyWindow(taskbar)) << "the desktop's windows are not ours to destroy";
    screen->SetTaskbarHeight(0);
    EXPECT_EQ(FindWindowW(L"Shell_TrayWnd", L""), nullptr) << "no panel, no taskbar window";
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, 1920);
}

// A frame that maximises itself above the taskbar the way the main frame does: SC_MAXIMIZE, then
// its own SetWindowPos to (0, 0, screen width, screen height - taskbar height), which sticks.
// Whatever edges the panels are on, the maximised frame stays inside the work area; full screen
// covers everything; SC_RESTORE brings back the place it had before.
TEST_F(UserTest, AFrameMaximisedAboveTheTaskbarStaysClearOfEveryPanel)
{
    struct Case {
        const char* panels;
        RECT workArea;
        // The heights of the top and bottom panels together, so 30 and 40 give 70. A panel at the
        // left takes no height and adds nothing.
        int taskbarHeight;  // 0: no taskbar window
        RECT maximized;
    };
    const Case cases[] = {
        {"bottom 40", {0, 0, 1920, 1040}, 40, {0, 0, 1920, 1040}},
        {"top 30 and bottom 40", {0, 30, 1920, 1040}, 70, {0, 30, 1920, 1040}},
        {"top 30", {0, 30, 1920, 1080}, 30, {0, 30, 1920, 1080}},
        {"left 50 and bottom 40", {50, 0, 1920, 1040}, 40, {50, 0, 1920, 1040}},
        {"none", {0, 0, 1920, 1080}, 0, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panels);
        screen->SetWorkArea(c.workArea);
        HWND frame = MakeWindow(WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 1000, 700);
        // This is the place SC_RESTORE has to bring back at the end, deliberately different from
        // the one given at creation.
        SetWindowPos(frame, nullptr, 460, 190, 1000, 700, SWP_NOZORDER);
        ShowWindow(frame, SW_SHOW);

        HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"");
        // Stays empty when there is no taskbar window, so the height taken off below is 0.
        RECT bar{0, 0, 0, 0};
        if (taskbar)
            GetWindowRect(taskbar, &bar);
        EXPECT_EQ(bar.bottom - bar.top, c.taskbarHeight);
        SendMessageW(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        // The request ignores where the panels are. With 30 at the top and 40 at the bottom it
        // asks for rows 0 to 1010 and must get 30 to 1040: the same height, moved down. With 50 at
        // the left it asks for the full width and must get columns 50 to 1920.
        SetWindowPos(frame, nullptr, 0, 0, 1920, 1080 - (bar.bottom - bar.top), SWP_NOZORDER);
        RECT r{};
        GetWindowRect(frame, &r);
        EXPECT_EQ(r.left, c.maximized.left);
        EXPECT_EQ(r.top, c.maximized.top);
        EXPECT_EQ(r.right, c.maximized.right);
        EXPECT_EQ(r.bottom, c.maximized.bottom);
        EXPECT_TRUE(IsZoomed(frame));

        // Full screen: the whole screen, panels included, still zoomed; the desktop is asked
        // for its full-screen state. Where no panel is known, maximised and full screen ask for
        // the same rectangle, and the frame stays maximised.
        const bool workAreaIsScreen = c.workArea.top == 0 && c.workArea.left == 0 && c.workArea.bottom == 1080;
        const NativeWindowState fullScreen = workAreaIsScreen ? NativeWindowState::Maximized : NativeWindowState::FullScreen;
        // Holds in every case before the next call, so a change to full screen can only come from
        // that call.
        EXPECT_EQ(screen->GetWindow(frame).state, NativeWindowState::Maximized);
        // The taskbar height is not taken off this time; asking for exactly the screen's rectangle
        // is what means full screen.
        SetWindowPos(frame, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);
        GetWindowRect(frame, &r);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.bottom, 1080);
        EXPECT_EQ(r.left, 0);
        EXPECT_TRUE(IsZoomed(frame));
        EXPECT_EQ(screen->GetWindow(frame).state, fullScreen);
        // The boss key hides it and shows it again: back in full screen, without a new placement.
        ShowWindow(frame, SW_HIDE);
        EXPECT_EQ(screen->GetWindow(frame).state, NativeWindowState::Hidden);
        ShowWindow(frame, SW_SHOW);
        EXPECT_EQ(screen->GetWindow(frame).state, fullScreen);
        // Leaving full screen is a placement above the taskbar again.
        SetWindowPos(frame, nullptr, c.maximized.left, c.maximized.top, c.maximized.right - c.maximized.left,
                     c.maximized.bottom - c.maximized.top, SWP_NOZORDER);
        EXPECT_EQ(screen->GetWindow(frame).state, NativeWindowState::Maximized);
        // What the desktop reports on its own is an answer, not a request: a manager leaving its
        // full-screen state reports the whole screen for a moment, and the mode stays.
        const NativeWindowState held = screen->GetWindow(frame).state;
        // The same rectangle that means full screen when the program asks for it. Coming from the
        // desktop it must leave the state as it was, which is maximised at this point.
        screen->UserMoveWindow(frame, RECT{0, 0, 1920, 1080});
        Pump();
        EXPECT_EQ(screen->GetWindow(frame).state, held);
        // Back to full screen, so that the minimising below starts from there.
        SetWindowPos(frame, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);

        // Minimised by the desktop (its taskbar button), then restored from the taskbar: the
        // desktop reports the states it shows, which arrive as SC_MINIMIZE and SC_RESTORE, and
        // the frame comes back zoomed.
        screen->UserChangeState(frame, NativeWindowState::Minimized);
        Pump();
        EXPECT_TRUE(IsIconic(frame));
        EXPECT_EQ(screen->GetWindow(frame).state, NativeWindowState::Minimized);
        // Clears the log so that the search below finds only the SC_RESTORE brought by the
        // desktop's report.
        rec.Clear();
        // The desktop reports Normal, yet the frame was zoomed before it was minimised, so undoing
        // the minimising must lead back to zoomed and not to the normal place.
        screen->UserChangeState(frame, NativeWindowState::Normal);
        Pump();
        bool restoreSeen = false;
        for (const Logged& e : rec.log)
            restoreSeen = restoreSeen || (e.hwnd == frame && e.message == WM_SYSCOMMAND && e.wParam == SC_RESTORE);
        EXPECT_TRUE(restoreSeen);
        EXPECT_FALSE(IsIconic(frame));
        EXPECT_TRUE(IsZoomed(frame));

        // The earlier restore only undid the minimising. This one meets a zoomed frame and takes
        // it back to its normal place.
        SendMessageW(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        GetWindowRect(frame, &r);
        EXPECT_FALSE(IsZoomed(frame));
        // The place set before maximising has outlasted every SetWindowPos made while zoomed: none
        // of them may overwrite the remembered rectangle.
        EXPECT_EQ(r.left, 460);
        EXPECT_EQ(r.top, 190);
        EXPECT_EQ(r.right - r.left, 1000);
        EXPECT_EQ(r.bottom - r.top, 700);
        DestroyWindow(frame);
    }
}

TEST_F(UserTest, LayeredAttributesNeedTheLayeredStyleAndReachTheBackend)
{
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    EXPECT_FALSE(SetLayeredWindowAttributes(w, 0, 229, LWA_ALPHA));
    // The other extended style bits are read and kept; writing WS_EX_LAYERED alone would clear
    // them.
    SetWindowLongPtrW(w, GWL_EXSTYLE, GetWindowLongPtrW(w, GWL_EXSTYLE) | WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(w, RGB(0, 255, 0), 250, LWA_COLORKEY | LWA_ALPHA));
    // A copy of the backend's settings at this moment, which is why the last check asks the
    // backend again.
    NativeLayering l = screen->GetWindow(w).layering;
    EXPECT_EQ(l.mode, NativeLayering::Mode::Attributes);
    EXPECT_TRUE(l.useAlpha);
    EXPECT_EQ(l.constantAlpha, 250);
    EXPECT_TRUE(l.useColorKey);
    EXPECT_EQ(l.colorKey, RGB(0, 255, 0));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
    // Taking the style away must also drop the alpha and colour key in the backend, not just
    // change the style bits.
    SetWindowLongPtrW(w, GWL_EXSTYLE, GetWindowLongPtrW(w, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    EXPECT_EQ(screen->GetWindow(w).layering.mode, NativeLayering::Mode::Opaque);
}

TEST_F(UserTest, ColourKeyedPixelsLetThePointerThroughToTheWindowBelow)
{
    HWND below = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    // Owned by the window below, as the login popup is by the launcher: it stays above it.
    HWND popup = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, below, 0, WS_EX_LAYERED);
    HBRUSH key = CreateSolidBrush(RGB(0, 255, 0));
    // Paints the popup in the key colour except for a black square from (300, 150) to (330, 180).
    // Both windows cover the same area, so only the pixel under the pointer decides which of them
    // gets a click.
    rec.handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (h != popup || m != WM_ERASEBKGND)
            return false;
        RECT all{0, 0, 400, 300}, button{300, 150, 330, 180};
        FillRect(reinterpret_cast<HDC>(wp), &all, key);
        FillRect(reinterpret_cast<HDC>(wp), &button, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // A nonzero result says the background is done, so the class brush does not paint over it.
        r = 1;
        return true;
    };
    SetLayeredWindowAttributes(popup, RGB(0, 255, 0), 250, LWA_COLORKEY | LWA_ALPHA);
    // The pixels have to be there before the clicks, since the hit test depends on them.
    UpdateWindow(popup);
    rec.Clear();
    screen->Click(10, 10);
    Pump();
    EXPECT_EQ(rec.Count(below, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(rec.Count(popup, WM_LBUTTONDOWN), 0);
    // Inside the black square, so the popup keeps this click.
    screen->Click(310, 160);
    Pump();
    EXPECT_EQ(rec.Count(popup, WM_LBUTTONDOWN), 1);
    DeleteObject(key);
}

TEST_F(UserTest, UpdateLayeredWindowTakesPixelsAlphaAndSizeFromTheMemoryDC)
{
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, 0, WS_EX_LAYERED);
    HDC windowDC = GetDC(w);
    HDC mem = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, 160, 80);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // Covers only the left half of the 160 by 80 bitmap; the right half stays untouched for the
    // transparency check.
    RECT red{0, 0, 80, 80};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, &red, brush);
    POINT dst{300, 200}, src{0, 0};
    SIZE size{160, 80};
    // A constant alpha of 255 changes nothing, so the pixels' own alpha alone decides what shows.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // One call moves the window from (10, 10) to (300, 200), resizes it from 100 by 100 to 160 by
    // 80 and replaces its pixels.
    ASSERT_TRUE(UpdateLayeredWindow(w, windowDC, &dst, &size, mem, &src, 0xFFFFFFFF, &blend, ULW_ALPHA));
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.right - r.left, 160);
    HeadlessBackend::Window native = screen->GetWindow(w);
    EXPECT_EQ(native.layering.mode, NativeLayering::Mode::PerPixel);
    // PixelAt gives alpha, red, green and blue from the top byte down, while a COLORREF has red in
    // its lowest byte. Opaque RGB(255, 0, 0) is therefore 0xFFFF0000.
    EXPECT_EQ(screen->PixelAt(w, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(screen->PixelAt(w, 120, 10) >> 24, 0u) << "untouched bitmap pixels are transparent";
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back in first.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteDC(mem);
    ReleaseDC(w, windowDC);
}

TEST_F(UserTest, PaintingErasesWithTheClassBrushAndChildrenPaintAboveParents)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, 1);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Answers only the child's WM_PAINT. The top window keeps its default painting, whose erasing
    // with the class brush is under test.
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != child || m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        // BeginPaint also validates the update area; without it the child would be asked to paint
        // again and again.
        HDC dc = BeginPaint(h, &ps);
        RECT all{0, 0, 20, 20};
        FillRect(dc, &all, blue);
        EndPaint(h, &ps);
        r = 0;
        return true;
    };
    rec.Clear();
    // TRUE asks for the background to be erased too, which the expected order relies on.
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    std::vector<std::pair<HWND, UINT>> order;
    for (auto& e : rec.log)
        if (e.message == WM_PAINT || e.message == WM_ERASEBKGND)
            order.emplace_back(e.hwnd, e.message);
    // Guards the three indexed reads below.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], std::make_pair(top, static_cast<UINT>(WM_PAINT)));
    // The erase message is sent from within the handling of WM_PAINT, so it is logged after it.
    EXPECT_EQ(order[1], std::make_pair(top, static_cast<UINT>(WM_ERASEBKGND)));
    EXPECT_EQ(order[2], std::make_pair(child, static_cast<UINT>(WM_PAINT))) << "the child paints after its parent";
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // GetSysColor returns a COLORREF, so its red and blue have to change places to match the
    // backend's pixel format.
    EXPECT_EQ(screen->PixelAt(top, 100, 50),
              0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face));
    EXPECT_EQ(screen->PixelAt(top, 15, 15), 0xFF0000FFu);
    // The child spans x 10 to 30, so x 35 lies just beyond its right edge and must still show the
    // parent's background.
    EXPECT_EQ(screen->PixelAt(top, 35, 15), screen->PixelAt(top, 100, 50)) << "the child paints only its own area";
    DeleteObject(blue);
}

TEST_F(UserTest, APaintContextOpenedWhileErasingCoversThePaintCycle)
{
    // Skinned windows paint their whole background from WM_ERASEBKGND through a paint context
    // of their own; the outer BeginPaint has already validated the update area by then.
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    Pump();  // the first, whole-window paint
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT nestedPaint{};
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != top || m != WM_ERASEBKGND)
            return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // Kept for comparing after the pump: the nested context must report the invalidated part,
        // not an empty rectangle.
        nestedPaint = ps.rcPaint;
        // Deliberately the whole window: the paint context has to clip the fill to the invalidated
        // part. So (50, 30) turns green, while (150, 80), beyond its right edge of 120 and bottom
        // edge of 60, does not.
        RECT all{0, 0, 200, 100};
        FillRect(dc, &all, green);
        EndPaint(h, &ps);
        r = 1;
        return true;
    };
    RECT part{20, 10, 120, 60};
    // Without TRUE no WM_ERASEBKGND would be sent and the nested context would never open.
    InvalidateRect(top, &part, TRUE);
    Pump();
    EXPECT_TRUE(EqualRect(&nestedPaint, &part));
    EXPECT_EQ(screen->PixelAt(top, 50, 30), 0xFF00FF00u);
    EXPECT_NE(screen->PixelAt(top, 150, 80), 0xFF00FF00u) << "nothing outside the paint cycle's area";
    DeleteObject(green);
}

TEST_F(UserTest, PopupMenuReturnsTheChosenCommandOrPostsIt)
{
    HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 32775, L"隐藏/显示(F10)");
    AppendMenuW(popup, MF_STRING, 32776, L"清理缓存");
    AppendMenuW(popup, MF_STRING, 32777, L"退出");
    // With MF_POPUP the id argument carries the submenu's handle, and from then on the bar owns
    // the popup.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"tray");
    EXPECT_EQ(GetSubMenu(bar, 0), popup);
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 2), 32777u);
    // Stands in for the user and picks the third item, 32777, in both menus shown below.
    screen->SetMenuChooser([](const HeadlessBackend::ShownMenu& m) { return m.items[2].id; });
    // TPM_RETURNCMD makes the return value the chosen id and sends the owner no command.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, 870, 500, 0, frame, nullptr), 32777);
    // Without TPM_RETURNCMD the result only tells success, and the choice arrives as WM_COMMAND
    // once the queue is pumped.
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 870, 500, 0, frame, nullptr));
    Pump();
    int commands = 0;
    for (auto& e : rec.log)
        if (e.hwnd == frame && e.message == WM_COMMAND && LOWORD(e.wParam) == 32777)
            ++commands;
    // Exactly one, from the second call; a count of 2 would mean the first had notified the owner
    // as well.
    EXPECT_EQ(commands, 1);
    auto shown = screen->ShownMenus();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].items[0].text, L"隐藏/显示(F10)");
    EXPECT_EQ(shown[0].point.x, 870);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(popup)) << "destroying a menu destroys its popups";
}

// A tray host that shows the menu itself asks the owner from another thread the way a right
// click does; the menu the owner tracks while answering is handed over, never shown, and the
// owner's next menu shows as usual.
TEST_F(UserTest, APopupMenuCapturedFromAnotherThreadIsHandedOverInsteadOfShown)
{
    HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    constexpr UINT kAsk = WM_USER + 1;
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 32775, L"隐藏/显示(F10)");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 32777, L"退出");
    BOOL tracked = FALSE;
    // Runs on the thread that owns the frame even when the request was sent from the other one, so
    // tracked is written on the test's own thread.
    rec.handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (hwnd != frame || message != kAsk)
            return false;
        tracked = TrackPopupMenu(popup, TPM_RIGHTBUTTON, 10, 10, 0, frame, nullptr);
        result = 0;
        return true;
    };
    // Were the menu shown, this would choose its first item and bring a WM_COMMAND, which the
    // count below would catch.
    screen->SetMenuChooser([](const HeadlessBackend::ShownMenu& m) { return m.items[0].id; });

    std::vector<NativeMenuItem> taken;
    bool captured = false;
    // Atomic because this thread polls it while the other one sets it. It is set last, after the
    // capture has returned.
    std::atomic<bool> done{false};
    std::thread asker([&] {
        captured = CapturePopupMenu(frame, [&] { SendMessageW(frame, kAsk, 0, 0); },
                                    [&](const std::vector<NativeMenuItem>& items) { taken = items; });
        done = true;
    });
    // Has to come before the join: the other thread's SendMessageW is answered only while this
    // thread handles messages, so joining first would leave both waiting.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    asker.join();
    EXPECT_TRUE(captured);
    EXPECT_TRUE(tracked);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].id, 32775u);
    EXPECT_EQ(taken[1].kind, NativeMenuItem::Kind::Separator);
    // MF_GRAYED has to survive the handing over as a disabled item.
    EXPECT_FALSE(taken[2].enabled);
    EXPECT_TRUE(screen->ShownMenus().empty()) << "the captured menu was shown";
    Pump();
    EXPECT_EQ(rec.Count(frame, WM_COMMAND), 0) << "a captured menu chooses nothing itself";

    // Asked with nothing tracked, the capture reports so and stays out of the next menu.
    EXPECT_FALSE(CapturePopupMenu(frame, [] {}, [&](const std::vector<NativeMenuItem>&) { taken.clear(); }));
    // Sent on the window's own thread, so the handler runs directly and the menu has been shown
    // when this returns.
    SendMessageW(frame, kAsk, 0, 0);
    EXPECT_EQ(screen->ShownMenus().size(), 1u);
    // Still three: the second callback would have emptied the list, so neither the failed capture
    // nor the menu after it called it.
    EXPECT_EQ(taken.size(), 3u);
    DestroyMenu(popup);
}

TEST_F(UserTest, AcceleratorTurnsF5IntoItsCommand)
{
    HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    // FVIRTKEY makes the key field a virtual key code instead of a character.
    ACCEL f5{FVIRTKEY, VK_F5, 32778};
    HACCEL table = CreateAcceleratorTableW(&f5, 1);
    ASSERT_TRUE(table);
    screen->PressKey(VK_F5);
    MSG msg;
    int translated = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A translated message has already been turned into a WM_COMMAND and must not be
        // dispatched as well, or the frame would also get the key press.
        if (TranslateAcceleratorW(frame, table, &msg)) {
            ++translated;
            continue;
        }
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(translated, 1);
    // An accelerator's command has 1 in the high word of wParam, where a menu's has 0, so this
    // also checks where the command came from.
    bool command = false;
    for (auto& e : rec.log)
        command = command || (e.message == WM_COMMAND && LOWORD(e.wParam) == 32778 && HIWORD(e.wParam) == 1);
    EXPECT_TRUE(command);
    EXPECT_EQ(rec.Count(frame, WM_KEYDOWN), 0);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

TEST_F(UserTest, EmbeddedNativeViewFollowsItsChildWindow)
{
    HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 1000, 700);
    HWND view = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame, 10000);
    // Only its address is used, as an opaque handle for the view to be recognised by.
    int widget = 0;
    EXPECT_FALSE(SetWindowNativeView(frame, &widget)) << "only child windows embed views";
    ASSERT_TRUE(SetWindowNativeView(view, &widget));
    // The child's rows 30 to 700 are relative to the frame, and the view is placed in the same
    // coordinates: its top is 30, not 130, although the frame starts at 100 on the screen.
    MoveWindow(view, 0, 30, 1000, 670, FALSE);
    HeadlessBackend::View placed = screen->GetView(view);
    EXPECT_EQ(placed.view, &widget);
    EXPECT_EQ(placed.topLevel, frame);
    EXPECT_EQ(placed.rect.top, 30);
    EXPECT_EQ(placed.rect.bottom, 700);
    EXPECT_TRUE(placed.visible);
    // The child itself is not hidden here; the view has to follow the state of its top-level
    // window.
    ShowWindow(frame, SW_MINIMIZE);
    EXPECT_FALSE(screen->GetView(view).visible) << "hidden with its minimised window";
    ShowWindow(frame, SW_RESTORE);
    EXPECT_TRUE(screen->GetView(view).visible);
    DestroyWindow(view);
    // Destroying the child must end the backend's hold on the view, because the embedded object is
    // not the window's own.
    EXPECT_EQ(screen->GetView(view).view, nullptr);
}
