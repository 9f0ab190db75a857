// The window manager's message sequences, as tables: what a window hears, in which order, sent
// or from the queue, when it is made, shown, activated, moved and sized, minimised and restored,
// given the focus and destroyed. The dialog keys are in dialogs_test.cpp.
#include "message_sequence.h"

namespace {

// The tables name other windows in message parameters. These casts turn a handle into the integer
// that gets logged, so that WM_ACTIVATE, for example, can be checked against L(second).
LPARAM L(HWND hwnd) { return reinterpret_cast<LPARAM>(hwnd); }
WPARAM W(HWND hwnd) { return reinterpret_cast<WPARAM>(hwnd); }

// A parameter is compared only where the entry asks for it: kSentW checks wParam, kSentWL checks
// both. Plain kSent leaves them unchecked, which suits messages such as WM_NCCREATE that carry
// pointers.
constexpr unsigned kSentW = kSent | kWParam;
constexpr unsigned kSentWL = kSent | kWParam | kLParam;

}  // namespace

// Everything up to WM_SETFOCUS is sent inside MakeWindow, while WM_PAINT waits in the queue for
// Pump. WM_ERASEBKGND comes after it because the background is erased while the paint is handled.
// A borderless WS_POPUP has a client area as large as the window, so WM_SIZE carries the full 300
// by 200 and WM_MOVE the window's own origin, 10 and 20.
TEST_F(UserTest, CreatingAVisibleWindowSendsCreationSizeMoveShowThenActivationAndPostsThePaint)
{
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 20, 300, 200);
    ASSERT_TRUE(IsWindow(w));
    Pump();
    const ExpectedMessage create[] = {
        {0, WM_GETMINMAXINFO, kSent | kOptional},
        {0, WM_NCCREATE, kSent},
        {0, WM_NCCALCSIZE, kSent},
        {0, WM_CREATE, kSent},
        {0, WM_SIZE, kSentWL, SIZE_RESTORED, MAKELPARAM(300, 200)},
        {0, WM_MOVE, kSentWL, 0, MAKELPARAM(10, 20)},
        {0, WM_SHOWWINDOW, kSentWL, TRUE, 0},
        {0, WM_WINDOWPOSCHANGING, kSent},
        {0, WM_WINDOWPOSCHANGED, kSent},
        {0, WM_NCACTIVATE, kSentW, TRUE},
        {0, WM_ACTIVATE, kSentWL, WA_ACTIVE, 0},
        {0, WM_SETFOCUS, kSentW, 0},
        {0, WM_PAINT, kPosted},
        {0, WM_ERASEBKGND, kSent},
    };
    // The number that opens a table entry is an index into this list of windows, so 0 means w. No
    // window was active before, hence the zero lParam in WM_ACTIVATE and the zero wParam in
    // WM_SETFOCUS.
    EXPECT_EQ(CompareSequence(rec, {w}, create), "");
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(screen->GetWindow(w).state, NativeWindowState::Normal);
}

TEST_F(UserTest, ACreateAnsweredMinusOneDestroysTheHalfMadeWindow)
{
    // Returning true makes r the window's answer. False passes the message on to DefWindowProcW,
    // so WM_NCCREATE still succeeds and creation gets as far as WM_CREATE.
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_CREATE)
            return false;
        r = -1;
        return true;
    };
    EXPECT_EQ(MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10), nullptr);
    ASSERT_FALSE(rec.log.empty());
    // MakeWindow has returned null, so the handle of the refused window has to come from the log.
    HWND failed = rec.log.front().hwnd;
    const ExpectedMessage refused[] = {
        {0, WM_GETMINMAXINFO, kSent | kOptional},
        {0, WM_NCCREATE, kSent},
        {0, WM_NCCALCSIZE, kSent},
        {0, WM_CREATE, kSent},
        {0, WM_DESTROY, kSent},
        {0, WM_NCDESTROY, kSent},
    };
    // Despite WS_VISIBLE there is no WM_SHOWWINDOW and no activation in the table: the refusal
    // comes before the window would be shown.
    EXPECT_EQ(CompareSequence(rec, {failed}, refused), "");
    EXPECT_FALSE(IsWindow(failed));
}

TEST_F(UserTest, ShowingAndHidingMoveTheActivationAndTheFocusBetweenWindows)
{
    HWND first = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 20, 300, 200);
    // Created hidden, this window leaves the activation with the first, so the show below has
    // something to take over.
    HWND second = MakeWindow(WS_POPUP, 40, 50, 200, 100);
    Pump();
    rec.Clear();
    ShowWindow(second, SW_SHOW);
    Pump();
    // The old window loses the activation before the new one gains it, and the focus moves after
    // both steps. Each activation or focus message names the window on the other side of the
    // change.
    const ExpectedMessage show[] = {
        {1, WM_SHOWWINDOW, kSentWL, TRUE, 0},
        {1, WM_WINDOWPOSCHANGING, kSent},
        {1, WM_WINDOWPOSCHANGED, kSent},
        {0, WM_NCACTIVATE, kSentW, FALSE},
        {0, WM_ACTIVATE, kSentWL, WA_INACTIVE, L(second)},
        {1, WM_NCACTIVATE, kSentW, TRUE},
        {1, WM_ACTIVATE, kSentWL, WA_ACTIVE, L(first)},
        {0, WM_KILLFOCUS, kSentW, W(second)},
        {1, WM_SETFOCUS, kSentW, W(first)},
        {1, WM_PAINT, kPosted},
        {1, WM_ERASEBKGND, kSent},
    };
    EXPECT_EQ(CompareSequence(rec, {first, second}, show), "");

    rec.Clear();
    ShowWindow(second, SW_HIDE);
    Pump();
    const ExpectedMessage hide[] = {
        {1, WM_SHOWWINDOW, kSentWL, FALSE, 0},
        {1, WM_WINDOWPOSCHANGING, kSent},
        {1, WM_WINDOWPOSCHANGED, kSent},
        {1, WM_NCACTIVATE, kSentW, FALSE},
        {1, WM_ACTIVATE, kSentWL, WA_INACTIVE, L(first)},
        {0, WM_NCACTIVATE, kSentW, TRUE},
        {0, WM_ACTIVATE, kSentWL, WA_ACTIVE, L(second)},
        {1, WM_KILLFOCUS, kSentW, W(first)},
        {0, WM_SETFOCUS, kSentW, W(second)},
    };
    // The second window lay over the first, so hiding it may make the first repaint. Paint
    // messages are therefore left out of the comparison.
    EXPECT_EQ(CompareSequence(rec, {first, second}, hide, {WM_PAINT, WM_ERASEBKGND}), "");
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(UserTest, ActivationDeactivatesTheOldWindowFirstAndAClickActivatesAsAClick)
{
    HWND first = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    // The window made last is the active one, which gives SetActiveWindow(first) a window to
    // deactivate.
    HWND second = MakeWindow(WS_POPUP | WS_VISIBLE, 400, 0, 300, 200);
    // Nothing has been pumped yet, so the first paints of both windows are still due. They can
    // turn up in the Pump after the click, where the comparison ignores them.
    rec.Clear();
    SetActiveWindow(first);
    const ExpectedMessage activate[] = {
        {1, WM_NCACTIVATE, kSentW, FALSE},
        {1, WM_ACTIVATE, kSentWL, WA_INACTIVE, L(first)},
        {0, WM_NCACTIVATE, kSentW, TRUE},
        {0, WM_ACTIVATE, kSentWL, WA_ACTIVE, L(second)},
        {1, WM_KILLFOCUS, kSentW, W(first)},
        {0, WM_SETFOCUS, kSentW, W(second)},
    };
    EXPECT_EQ(CompareSequence(rec, {first, second}, activate), "");

    rec.Clear();
    // The screen point (500, 100) lies in the second window, whose origin is (400, 0), so the
    // button messages carry the client point (100, 100).
    screen->Click(500, 100);
    Pump();
    // WM_MOUSEACTIVATE comes first, with the hit-test code in the low word of lParam and the
    // button message in the high word. The activation and the focus have both moved before the
    // window hears WM_LBUTTONDOWN.
    const ExpectedMessage click[] = {
        {1, WM_MOUSEACTIVATE, kSentWL, W(second), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {0, WM_NCACTIVATE, kSentW, FALSE},
        {0, WM_ACTIVATE, kSentWL, WA_INACTIVE, L(second)},
        {1, WM_NCACTIVATE, kSentW, TRUE},
        {1, WM_ACTIVATE, kSentWL, WA_CLICKACTIVE, L(first)},
        {0, WM_KILLFOCUS, kSentW, W(second)},
        {1, WM_SETFOCUS, kSentW, W(first)},
        {1, WM_LBUTTONDOWN, kPosted | kWParam | kLParam, MK_LBUTTON, MAKELPARAM(100, 100)},
        {1, WM_LBUTTONUP, kPosted | kLParam, 0, MAKELPARAM(100, 100)},
    };
    EXPECT_EQ(CompareSequence(rec, {first, second}, click, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_PAINT,
                                                            WM_ERASEBKGND}),
              "");
}

TEST_F(UserTest, MovingAndSizingReportThePlacementThenTheMoveAndTheSize)
{
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    rec.Clear();
    // These messages are sent within the call, so no Pump is needed. WM_MOVE and WM_SIZE come from
    // DefWindowProcW's handling of WM_WINDOWPOSCHANGED; a handler that swallowed that message
    // would lose both.
    SetWindowPos(w, nullptr, 50, 60, 200, 100, SWP_NOZORDER);
    const ExpectedMessage moveAndSize[] = {
        {0, WM_WINDOWPOSCHANGING, kSent},
        {0, WM_GETMINMAXINFO, kSent | kOptional},
        {0, WM_NCCALCSIZE, kSentW, TRUE},
        {0, WM_WINDOWPOSCHANGED, kSent},
        {0, WM_MOVE, kSentWL, 0, MAKELPARAM(50, 60)},
        {0, WM_SIZE, kSentWL, SIZE_RESTORED, MAKELPARAM(200, 100)},
    };
    EXPECT_EQ(CompareSequence(rec, {w}, moveAndSize), "");
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom, 160);
    // Origin plus size gives right = 50 + 200 = 250 and bottom = 60 + 100 = 160. The backend has
    // to hold the same placement as the window manager.
    EXPECT_EQ(screen->GetWindow(w).rect.right, 250);

    rec.Clear();
    // With SWP_NOMOVE the zero position is ignored: the window stays at (50, 60) and its width
    // grows from 200 to 300.
    SetWindowPos(w, nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
    const ExpectedMessage sizeOnly[] = {
        {0, WM_WINDOWPOSCHANGING, kSent},
        {0, WM_GETMINMAXINFO, kSent | kOptional},
        {0, WM_NCCALCSIZE, kSentW, TRUE},
        {0, WM_WINDOWPOSCHANGED, kSent},
        {0, WM_SIZE, kSentWL, SIZE_RESTORED, MAKELPARAM(300, 100)},
    };
    EXPECT_EQ(CompareSequence(rec, {w}, sizeOnly), "") << "a resize alone reports no move";
}

TEST_F(UserTest, MinimisingAndRestoringReportTheSizeTypeAndRestoringActivates)
{
    HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 400, 100, 220, 110);
    // With the other window active, minimising w changes no activation, so the first table holds
    // placement and size messages alone.
    SetActiveWindow(other);
    Pump();
    rec.Clear();
    ShowWindow(w, SW_MINIMIZE);
    const ExpectedMessage minimise[] = {
        {1, WM_WINDOWPOSCHANGING, kSent},
        {1, WM_WINDOWPOSCHANGED, kSent},
        {1, WM_SIZE, kSentWL, SIZE_MINIMIZED, 0},
    };
    EXPECT_EQ(CompareSequence(rec, {other, w}, minimise), "");
    EXPECT_TRUE(IsIconic(w));

    rec.Clear();
    ShowWindow(w, SW_RESTORE);
    Pump();
    // WM_SIZE comes last here, after the activation and the focus, whereas at creation it precedes
    // them. It reports the size from before the minimising, 220 by 110.
    const ExpectedMessage restore[] = {
        {1, WM_WINDOWPOSCHANGING, kSent},
        {1, WM_WINDOWPOSCHANGED, kSent},
        {0, WM_NCACTIVATE, kSentW, FALSE},
        {0, WM_ACTIVATE, kSentWL, WA_INACTIVE, L(w)},
        {1, WM_NCACTIVATE, kSentW, TRUE},
        {1, WM_ACTIVATE, kSentWL, WA_ACTIVE, L(other)},
        {0, WM_KILLFOCUS, kSentW, W(w)},
        {1, WM_SETFOCUS, kSentW, W(other)},
        {1, WM_SIZE, kSentWL, SIZE_RESTORED, MAKELPARAM(220, 110)},
    };
    // The backing surface outlives the minimised time, so whether the window paints again is
    // no part of this sequence.
    EXPECT_EQ(CompareSequence(rec, {other, w}, restore, {WM_PAINT, WM_ERASEBKGND}), "");
    EXPECT_FALSE(IsIconic(w));
}

TEST_F(UserTest, TheFocusMovesBetweenChildrenNamingTheOtherWindow)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, 2);
    rec.Clear();
    // The top window has held the focus since its activation, so it is the first to lose it.
    // WM_KILLFOCUS names the window that gains the focus, WM_SETFOCUS the one that lost it.
    SetFocus(a);
    SetFocus(b);
    SetFocus(b);
    const ExpectedMessage focus[] = {
        {0, WM_KILLFOCUS, kSentW, W(a)},
        {1, WM_SETFOCUS, kSentW, W(top)},
        {1, WM_KILLFOCUS, kSentW, W(b)},
        {2, WM_SETFOCUS, kSentW, W(a)},
    };
    EXPECT_EQ(CompareSequence(rec, {top, a, b}, focus), "") << "the focus set again where it is says nothing";
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(UserTest, DestroyingHidesAndDeactivatesThenDestroysParentsFirstAndFreesChildrenFirst)
{
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, 5);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, parent, 6);
    // With the focus in a child, the destruction splits its messages: the parent hears the
    // deactivation, while WM_KILLFOCUS goes to b.
    SetFocus(b);
    rec.Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY runs from the parent down, so a parent hears it while its children still exist.
    // WM_NCDESTROY reaches the children first and the parent last. The zero parameters show that
    // no other window takes over the activation or the focus.
    const ExpectedMessage destroy[] = {
        {0, WM_WINDOWPOSCHANGING, kSent},
        {0, WM_WINDOWPOSCHANGED, kSent},
        {0, WM_NCACTIVATE, kSentW, FALSE},
        {0, WM_ACTIVATE, kSentWL, WA_INACTIVE, 0},
        {2, WM_KILLFOCUS, kSentW, 0},
        {0, WM_DESTROY, kSent},
        {1, WM_DESTROY, kSent},
        {2, WM_DESTROY, kSent},
        {1, WM_NCDESTROY, kSent},
        {2, WM_NCDESTROY, kSent},
        {0, WM_NCDESTROY, kSent},
    };
    EXPECT_EQ(CompareSequence(rec, {parent, a, b}, destroy), "");
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(screen->HasWindow(parent));
}

// The checker itself: a table that differs names the first difference.
TEST_F(UserTest, TheSequenceCheckerNamesTheFirstDifference)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 100, 100);
    rec.Clear();
    // The same message number goes out by both routes, so the two log entries differ in their
    // route and parameters: 1 and 2 sent, 3 and 4 posted.
    SendMessageW(w, WM_USER, 1, 2);
    PostMessageW(w, WM_USER, 3, 4);
    Pump();
    // The WM_TIMER entry never arrives; being optional, it is skipped and the comparison goes on
    // with the posted message.
    const ExpectedMessage right[] = {
        {0, WM_USER, kSentWL, 1, 2},
        {0, WM_TIMER, kSent | kOptional},
        {0, WM_USER, kPosted | kWParam | kLParam, 3, 4},
    };
    EXPECT_EQ(CompareSequence(rec, {w}, right), "");
    // The parameters are right and the route is wrong, so the difference falls on the second
    // entry, index 1.
    const ExpectedMessage sentNotPosted[] = {
        {0, WM_USER, kSentWL, 1, 2},
        {0, WM_USER, kSentWL, 3, 4},
    };
    EXPECT_NE(CompareSequence(rec, {w}, sentNotPosted).find("first difference at message 1: expected window 0 "
                                                            "WM_USER sent wParam=0x3 lParam=0x4, got window 0 "
                                                            "WM_USER posted"),
              std::string::npos);
    // The logged lParam is 2, not 5, so the very first entry differs.
    const ExpectedMessage wrongParameter[] = {
        {0, WM_USER, kSentWL, 1, 5},
    };
    EXPECT_NE(CompareSequence(rec, {w}, wrongParameter).find("first difference at message 0"), std::string::npos);
    // The posted entry checks no parameters and so accepts 3 and 4. The log then runs out before
    // WM_CLOSE.
    const ExpectedMessage missing[] = {
        {0, WM_USER, kSentWL, 1, 2},
        {0, WM_USER, kPosted},
        {0, WM_CLOSE, kSent},
    };
    EXPECT_NE(CompareSequence(rec, {w}, missing).find("expected window 0 WM_CLOSE sent, got nothing more"),
              std::string::npos);
}
