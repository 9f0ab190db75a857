// Window lifetime and placement: stale handles, re-entrant sends, window states and coordinates
// (the message sequences of creation, destruction and placement are in sequences_test.cpp).
#include "user_test_support.h"

// Handles are checked in three forms: one whose window was destroyed and two made-up numbers.
// Every call on them has to report its own kind of failure, which is FALSE, 0 or null depending on
// the function.
TEST_F(UserTest, DestroyedAndForeignHandlesFailWithoutCrashing)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(w);
    // Made right after the destruction, when a freed handle would be the easiest to hand out
    // again. If `w` were reused, it would name a live window and the loop below would test nothing
    // stale.
    HWND again = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_NE(again, w) << "a new window never gets a dead window's handle";
    HWND foreign = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x12345678));
    for (HWND bad : {w, foreign, reinterpret_cast<HWND>(static_cast<uintptr_t>(4))}) {
        RECT r{};
        wchar_t text[8] = L"x";
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessageW(bad, WM_USER, 1, 2), 0);
        EXPECT_FALSE(PostMessageW(bad, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(GetWindowRect(bad, &r));
        EXPECT_FALSE(SetWindowTextW(bad, L"y"));
        EXPECT_EQ(GetWindowTextW(bad, text, 8), 0);
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(SetWindowPos(bad, nullptr, 0, 0, 1, 1, 0));
        EXPECT_EQ(GetParent(bad), nullptr);
        EXPECT_EQ(SetTimer(bad, 1, 10, nullptr), 0u);
        EXPECT_FALSE(RegisterHotKey(bad, 1, 0, VK_F5));
        EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
        EXPECT_EQ(GetDC(bad), nullptr);
    }
}

// The handler runs inside DestroyWindow. On WM_DESTROY it sends WM_USER + 1 to the same window,
// and the nested handler call answers 42; `answer` would stay 0 if a window being destroyed no
// longer got messages.
TEST_F(UserTest, MessagesSentDuringDestructionStillArrive)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    LRESULT answer = 0;
    rec.handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_DESTROY) {
            answer = SendMessageW(hwnd, WM_USER + 1, 0, 0);
            // The nested call has to report success without starting over: a second WM_DESTROY
            // would enter this branch again and recurse. The counts at the end hold it to one
            // WM_DESTROY and one WM_NCDESTROY.
            EXPECT_TRUE(DestroyWindow(hwnd)) << "a second DestroyWindow from WM_DESTROY is harmless";
        }
        if (m == WM_USER + 1) {
            r = 42;
            return true;
        }
        return false;
    };
    DestroyWindow(w);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(rec.Count(w, WM_DESTROY), 1);
    EXPECT_EQ(rec.Count(w, WM_NCDESTROY), 1);
}

// The outer call has wParam 0 and sends wParam 1 to the same window; the inner call returns 10 and
// the outer one adds 1, giving 11.
TEST_F(UserTest, ReentrantSendMessageNestsInOrder)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    // Drops the creation messages, so that the log holds just the two sends and can be read by
    // index.
    rec.Clear();
    rec.handler = [](HWND hwnd, UINT m, WPARAM wParam, LPARAM, LRESULT& r) {
        if (m != WM_USER)
            return false;
        r = wParam == 0 ? 1 + SendMessageW(hwnd, WM_USER, wParam + 1, 0) : 10;
        return true;
    };
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 11);
    // An ASSERT, because the next lines index the log and must not run on a shorter one.
    ASSERT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(rec.log[0].wParam, 0u);
    EXPECT_EQ(rec.log[1].wParam, 1u);
}

TEST_F(UserTest, ChildAndOwnerRelations)
{
    HWND owner = MakeWindow(WS_POPUP, 0, 0, 500, 400);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, owner, 101);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, 70, 10, 50, 20, owner, 102);
    // WS_POPUP without WS_CHILD makes the window given an owner, not a parent. `a` is itself a
    // child, so ownership moves up to its top-level window.
    HWND popup = MakeWindow(WS_POPUP, 0, 0, 50, 50, a);
    EXPECT_EQ(GetParent(a), owner);
    EXPECT_EQ(GetDlgItem(owner, 102), b);
    EXPECT_EQ(GetDlgCtrlID(b), 102);
    EXPECT_EQ(GetWindow(owner, GW_CHILD), a) << "creation order is z-order (tab order)";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner) << "the owner is the top-level window of the parent given";
    // For an owned pop-up GetParent reports the owner, while IsChild follows only real parent
    // links and so says no below.
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_TRUE(IsChild(owner, b));
    EXPECT_FALSE(IsChild(owner, popup));
    EXPECT_EQ(GetAncestor(b, GA_ROOT), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
}

TEST_F(UserTest, WindowLongsAndText)
{
    HWND w = MakeWindow(WS_POPUP | WS_CAPTION, 0, 0, 100, 100);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    SetWindowLongPtrW(w, GWL_STYLE, GetWindowLongPtrW(w, GWL_STYLE) & ~WS_CAPTION);
    EXPECT_EQ(rec.Count(w, WM_STYLECHANGED), 1);
    // The frame is worked out again only on SWP_FRAMECHANGED; the other flags make the zero
    // position, size and order be ignored.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100) << "without the caption the client area is the whole window";
    SetWindowLongPtrW(w, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    EXPECT_TRUE(SetWindowTextW(w, L"《Morvane》微端"));
    wchar_t text[64];
    // The count leaves out the terminating null: two brackets, seven letters and two Chinese
    // characters make 11.
    EXPECT_EQ(GetWindowTextW(w, text, 64), 11);
    EXPECT_STREQ(text, L"《Morvane》微端");
    EXPECT_EQ(screen->GetWindow(w).title, L"《Morvane》微端");
}

TEST_F(UserTest, CoordinatesMapBetweenNestedWindows)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 200, 400, 300);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 20, 100, 100, top, 1);
    HWND grand = MakeWindow(WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, child, 2);
    POINT p{1, 2};
    ClientToScreen(grand, &p);
    // The client origins add up, as none of the windows has a border: 100 + 10 + 5 + 1 = 116
    // across and 200 + 20 + 5 + 2 = 227 down.
    EXPECT_EQ(p.x, 116);
    EXPECT_EQ(p.y, 227);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 16);
    RECT r{0, 0, 10, 10};
    // A RECT is laid out as two POINTs, hence the count 2. The corner (0, 0) moves by both child
    // offsets: 10 + 5 = 15 and 20 + 5 = 25.
    MapWindowPoints(grand, top, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 25);
    // `grand` covers 115 to 165 by 225 to 275 on the screen, so this point hits the innermost
    // window; (450, 450) lies outside `child` but still inside `top`.
    EXPECT_EQ(WindowFromPoint(POINT{120, 230}), grand);
    EXPECT_EQ(WindowFromPoint(POINT{450, 450}), top);
}

struct StateCase {
    int command;
    bool zoomed;
    bool iconic;
    WPARAM sizeType;
};

class WindowStates : public UserTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(WindowStates, ShowCommandSetsStateAndReportsSizeType)
{
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 1000, 700);
    rec.Clear();
    ShowWindow(w, GetParam().command);
    EXPECT_EQ(IsZoomed(w) != 0, GetParam().zoomed);
    EXPECT_EQ(IsIconic(w) != 0, GetParam().iconic);
    // Overwritten by each WM_SIZE of the window, so the last one decides: an earlier message with
    // the right type does not hide a wrong final one.
    bool found = false;
    for (auto& e : rec.log)
        if (e.hwnd == w && e.message == WM_SIZE)
            found = e.wParam == GetParam().sizeType;
    EXPECT_TRUE(found);
}

// SW_MAXIMIZE and SW_SHOWMAXIMIZED have the same value, 3. The index in the name keeps the two
// cases apart, as test names must be unique within a suite.
INSTANTIATE_TEST_SUITE_P(Commands, WindowStates,
                         ::testing::Values(StateCase{SW_MAXIMIZE, true, false, SIZE_MAXIMIZED},
                                           StateCase{SW_MINIMIZE, false, true, SIZE_MINIMIZED},
                                           StateCase{SW_SHOWMAXIMIZED, true, false, SIZE_MAXIMIZED}),
                         [](const auto& info) { return "Case" + std::to_string(info.index) + "_SW_" + std::to_string(info.param.command); });

TEST_F(UserTest, MaximiseFillsWorkAreaAndRestoreReturns)
{
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 460, 190, 1000, 700);
    // Goes the way of a title bar button: the test sets no handler, so the command reaches
    // DefWindowProcW, which has to change the state itself.
    SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1920);
    EXPECT_EQ(r.bottom, 1040) << "above the 40-pixel taskbar";
    EXPECT_EQ(screen->GetWindow(w).state, NativeWindowState::Maximized);
    SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 460);
    EXPECT_EQ(r.right - r.left, 1000);
    EXPECT_FALSE(IsZoomed(w));
    // Minimised from maximised, restored: maximised again.
    ShowWindow(w, SW_MAXIMIZE);
    // Minimising must remember that the window was maximised, since SW_RESTORE goes back to the
    // state before it and not always to normal.
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w));
}

TEST_F(UserTest, MinimisingAnOwnerHidesItsPopupsUntilRestored)
{
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    HWND popup = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, owner);
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(popup));
    // Shown again while the owner is minimised (a pop-up that follows its owner does that on
    // every move of it), it still waits for the owner: it would show where the owner was.
    ShowWindow(popup, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(popup));
    // The backend's state is checked beside IsWindowVisible, because the window manager's own flag
    // and the native window could disagree.
    EXPECT_EQ(screen->GetWindow(popup).state, NativeWindowState::Hidden);
    // Nothing shows the pop-up explicitly after this, so restoring the owner has to bring it back.
    ShowWindow(owner, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(screen->GetWindow(popup).state, NativeWindowState::Normal);
}
