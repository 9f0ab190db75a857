// Built-in controls: the button's click notification rules, owner-drawn states and control
// colours, and the tooltip control.
#include "user_test_support.h"

#include "platform/user/commctrl.h"

#include <algorithm>

namespace {

// Drives the button and tooltip controls through a headless screen and checks what their parent or
// the backend gets to see. Tests place the pointer in screen coordinates, pump so that the queued
// input reaches the windows, then read the message log in rec or the control's own state. A
// handler set in rec sees messages first: here it watches them or passes them on to a tooltip, and
// returns false so normal handling goes on. The tooltip tests run on real timers, so they pump
// until a condition holds.
class ButtonTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        parent = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    }
    HWND MakeButton(DWORD type)
    {
        // The parent has its corner at (100, 100) and no border, so the button covers x 145 to 227
        // and y 167 to 201 on the screen. The tests' pointer position (160, 180) is therefore (15,
        // 13) inside it.
        return CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE | type, 45, 67, 82, 34, parent,
                               reinterpret_cast<HMENU>(1), nullptr, nullptr);
    }
    // Notification codes the parent got from the button, in order.
    std::vector<UINT> Notifications(HWND button) const
    {
        std::vector<UINT> codes;
        // WM_COMMAND carries the sender's handle in lParam and the notification code in the high
        // word of wParam. Matching both parent and sender keeps out commands from other controls.
        for (auto& e : rec.log)
            if (e.hwnd == parent && e.message == WM_COMMAND && reinterpret_cast<HWND>(e.lParam) == button)
                codes.push_back(HIWORD(e.wParam));
        return codes;
    }
    // Pumps like the class library does for a button whose filter turns double clicks into presses.
    void PumpTurningDoubleClicksIntoPresses()
    {
        // The message is changed before DispatchMessageW, so the button's window procedure never
        // learns that the press was a double click. The loop ends when the queue is empty and does
        // not wait for more.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONDBLCLK)
                msg.message = WM_LBUTTONDOWN;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    HWND parent = nullptr;
};

}  // namespace

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce)
{
    HWND b = MakeButton(BS_PUSHBUTTON);
    screen->Click(160, 180);
    Pump();
    EXPECT_EQ(Notifications(b), std::vector<UINT>{BN_CLICKED});
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClick)
{
    HWND b = MakeButton(BS_PUSHBUTTON);
    screen->MoveMouse(160, 180);
    screen->PressButton();
    Pump();
    // BM_GETSTATE also reports other bits, such as focus, so the result is masked before
    // comparing.
    EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // This point is outside the button but still over the parent. The press gave the button the
    // mouse capture, so it still hears of the move and of the release there.
    screen->MoveMouse(400, 350);
    Pump();
    EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "pops up when the pointer leaves";
    screen->ReleaseButton();
    Pump();
    EXPECT_TRUE(Notifications(b).empty());
}

// Two quick clicks: a push button clicks twice; an owner-drawn one reports the second as a double
// click, unless the loop turns double clicks into presses (as the skinned buttons' owner does).
TEST_F(ButtonTest, QuickDoubleClicks)
{
    struct Case {
        const char* name;
        DWORD style;
        bool doubleClicksAsPresses;
        std::vector<UINT> notifications;
    };
    const Case cases[] = {
        {"push button", BS_PUSHBUTTON, false, {BN_CLICKED, BN_CLICKED}},
        {"owner-drawn", BS_OWNERDRAW, false, {BN_CLICKED, BN_DOUBLECLICKED}},
        {"owner-drawn, double clicks as presses", BS_OWNERDRAW, true, {BN_CLICKED, BN_CLICKED}},
    };
    for (const Case& c : cases) {
        rec.Clear();
        HWND b = MakeButton(c.style);
        screen->Click(160, 180);
        // 50 ms keeps the second press within the double-click time; the 1000 ms at the end of the
        // loop puts the next case well past it.
        screen->AdvanceClock(50);
        screen->Click(160, 180);
        if (c.doubleClicksAsPresses)
            PumpTurningDoubleClicksIntoPresses();
        else
            Pump();
        EXPECT_EQ(Notifications(b), c.notifications) << c.name;
        DestroyWindow(b);
        screen->AdvanceClock(1000); // the next case's first click is no double click
    }
}

TEST_F(ButtonTest, OwnerDrawnButtonIsDrawnSelectedWhilePressedAfterControlColour)
{
    HWND b = MakeButton(BS_OWNERDRAW);
    std::vector<UINT> states;
    std::vector<UINT> order;
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT&) {
        if (h != parent)
            return false;
        if (m == WM_CTLCOLORBTN && reinterpret_cast<HWND>(lp) == b)
            order.push_back(m);
        // lParam points to a structure that belongs to the sender and holds only during the call,
        // so the values are checked or copied here. rcItem is in the button's own coordinates,
        // which makes its right edge the width, 82.
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            EXPECT_EQ(dis->hwndItem, b);
            EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
            EXPECT_EQ(dis->rcItem.right, 82);
            // Masking leaves either ODS_SELECTED or 0, so focus and other state bits cannot
            // disturb the comparisons below.
            states.push_back(dis->itemState & ODS_SELECTED);
            order.push_back(m);
        }
        return false;
    };
    // Paints at once without pumping, so the order of the first drawing is complete when this
    // returns.
    UpdateWindow(parent);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), static_cast<UINT>(WM_CTLCOLORBTN)) << "control colour comes before the drawing";
    // Forgets the unpressed drawing; otherwise the check for new drawings would pass even if the
    // press drew nothing.
    states.clear();
    screen->MoveMouse(160, 180);
    screen->PressButton();
    Pump();
    ASSERT_FALSE(states.empty());
    // A press may draw more than once, for instance for focus and for the pushed state, so only
    // the last drawing counts.
    EXPECT_EQ(states.back(), static_cast<UINT>(ODS_SELECTED));
    screen->ReleaseButton();
    Pump();
    // The list was not cleared after the press: without a redraw on release the last entry would
    // still be ODS_SELECTED and this would fail.
    EXPECT_EQ(states.back(), 0u);
}

TEST_F(UserTest, ButtonDrawnAtOnceWaitsForItsJustShownParentToPaint)
{
    // A control that reads its parent's pixels when asked for its colour must find them painted.
    struct Case {
        const char* name;
        std::function<void(HWND)> change;
    };
    const Case cases[] = {
        {"focus", [](HWND b) { SetFocus(b); }},
        {"pushed", [](HWND b) { SendMessageW(b, BM_SETSTATE, TRUE, 0); }},
    };
    for (const Case& c : cases) {
        // Made hidden and shown only after the button exists, so the parent's first paint is still
        // pending when the change draws the button.
        HWND parent = MakeWindow(WS_POPUP, 100, 100, 400, 300);
        HWND b = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 380, 10, 28, 26, parent,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
        ShowWindow(parent, SW_SHOWNORMAL);
        // Only messages caused by the change itself may count towards the order.
        rec.Clear();
        c.change(b);
        auto messages = rec.MessagesOf(parent, {WM_PAINT, WM_CTLCOLORBTN});
        auto paint = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_PAINT));
        auto colour = std::find(messages.begin(), messages.end(), static_cast<UINT>(WM_CTLCOLORBTN));
        // This must come before the comparison: with no colour message the iterator is end(), and
        // any paint found would compare as earlier. A missing paint is end() too, which fails the
        // comparison as wanted.
        ASSERT_NE(colour, messages.end()) << c.name << ": the button is drawn at once";
        EXPECT_LT(paint, colour) << c.name << ": the parent paints before the button asks for its colour";
        DestroyWindow(parent);
    }
}

TEST_F(ButtonTest, SetStateDrawsPushedAndDisabledButtonIsSkipped)
{
    HWND b = MakeButton(BS_PUSHBUTTON);
    // BM_SETSTATE changes only the look, so it brings no click notification.
    SendMessageW(b, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    SendMessageW(b, BM_SETSTATE, FALSE, 0);
    // Mouse input passes over a disabled child, so the click at (160, 180) lands on the parent
    // instead.
    EnableWindow(b, FALSE);
    screen->Click(160, 180);
    Pump();
    EXPECT_TRUE(Notifications(b).empty());
    EXPECT_EQ(rec.Count(parent, WM_LBUTTONDOWN), 1) << "the press goes to the window below";
}

TEST_F(UserTest, TooltipShowsTheToolTextAfterHoveringAndHidesOnLeave)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, 278, 3, 85, 24, frame, 1004);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, button, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tip);
    // A child window cannot own a popup, so the owner becomes the top-level window of the button
    // that was passed.
    EXPECT_EQ(GetWindow(tip, GW_OWNER), frame);
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    wchar_t text[] = L"全屏/取消全屏（快捷键F11）";
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // The pair of hwnd and uId identifies the tool; the text query below must give the same pair.
    ti.hwnd = button;
    ti.uId = 1;
    ti.lpszText = text;
    GetClientRect(button, &ti.rect);
    ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 20);
    // The tool is added without TTF_SUBCLASS, so the tooltip learns of the button's mouse messages
    // only through TTM_RELAYEVENT.
    rec.handler = [tip, button](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT&) {
        if (h == button && m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
            MSG msg{h, m, wp, lp, 0, {}};
            SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
        return false;
    };
    // The button covers x 278 to 363 and y 3 to 27, so this is (22, 7) inside the tool's
    // rectangle.
    screen->MoveMouse(300, 10);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != 0; }));
    wchar_t shown[64] = {};
    TOOLINFOW query{};
    query.cbSize = sizeof query;
    query.hwnd = button;
    query.uId = 1;
    query.lpszText = shown;
    SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(shown, text);
    EXPECT_TRUE(screen->GetWindow(tip).topmost);
    EXPECT_EQ(GetActiveWindow(), frame) << "showing a tip never takes activation";
    // Over the frame now: the button gets no further move to relay, so the tip has to notice the
    // leaving by itself.
    screen->MoveMouse(600, 400);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip); }));
}

// A tooltip with one tool over a button of an active frame, fed with the button's mouse messages.
class TooltipTest : public UserTest {
protected:
    // Leaves the tool without TTF_SUBCLASS and relays by hand, so that a test can cut the tooltip
    // off from the mouse through relay. Only the initial delay is set; the pointer is not moved
    // here.
    void MakeTooltipOverButton(UINT initialMs)
    {
        frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
        button = MakeWindow(WS_CHILD | WS_VISIBLE, 278, 3, 85, 24, frame, 1004);
        tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, button, nullptr, nullptr, nullptr);
        wchar_t text[] = L"刷新";
        TOOLINFOW ti{sizeof ti, 0, button, 1, {0, 0, 85, 24}, nullptr, text, 0, nullptr};
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, static_cast<LPARAM>(initialMs));
        // Captures this rather than copies, so a change to relay after setup takes effect with the
        // next message.
        rec.handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT&) {
            if (relay && h == button && m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
                MSG msg{h, m, wp, lp, 0, {}};
                SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
            }
            return false;
        };
    }
    bool TipShown() const { return IsWindowVisible(tip) != 0; }

    HWND frame = nullptr, button = nullptr, tip = nullptr;
    bool relay = true;
};

// Moves the pointer on by a pixel inside the button each time its timer fires.
HeadlessBackend* g_moverScreen = nullptr;
// Kept at file scope, like the screen pointer, because a timer callback is a plain function and
// cannot capture anything.
int g_moverStep = 0;

void CALLBACK MovePointerOn(HWND, UINT, UINT_PTR, DWORD)
{
    // The step wraps at 40, giving x from 290 to 329. That stays within the button's 278 to 363,
    // even when the pointer jumps back to the start.
    g_moverScreen->MoveMouse(290 + g_moverStep++ % 40, 10);
}

TEST_F(TooltipTest, ShowsWhileThePointerMovesOnInsideItsTool)
{
    MakeTooltipOverButton(200);
    // The delay runs from entering the tool: moving on inside it, here every 20 ms (about ten
    // times within the delay), does not start it again.
    g_moverScreen = screen;
    g_moverStep = 0;
    // A timer without a window gets its id from the return value, and its callback runs only while
    // messages are dispatched, here inside PumpUntil.
    UINT_PTR mover = SetTimer(nullptr, 0, 20, MovePointerOn);
    // An expectation rather than an assertion, so the timer is still killed if the tip never
    // shows.
    EXPECT_TRUE(PumpUntil([&] { return TipShown(); })) << "the tip never showed while the pointer moved on";
    KillTimer(nullptr, mover);
}

TEST_F(TooltipTest, MadeAnewUnderTheRestingPointerItShowsAfterItsDelay)
{
    // The skinned buttons make their tooltip again on hover, after the pointer's last move:
    // told to update, the new tooltip starts its delay from the tool the pointer rests on.
    MakeTooltipOverButton(20);
    // With the relay off, the move below reaches the button but not the tooltip, which leaves
    // TTM_UPDATE as the only thing that can start the delay.
    relay = false;
    screen->MoveMouse(300, 10);
    Pump();
    SendMessageW(tip, TTM_UPDATE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return TipShown(); })) << "the resting pointer never got its tip";
    wchar_t shown[16] = {};
    TOOLINFOW current{};
    current.cbSize = sizeof current;
    current.lpszText = shown;
    ASSERT_TRUE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)));
    EXPECT_EQ(current.hwnd, button);
}

TEST_F(UserTest, TooltipOfAnInactiveWindowStaysHidden)
{
    HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 85, 24, frame, 1004);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, button, nullptr, nullptr, nullptr);
    wchar_t text[] = L"刷新";
    // TTF_SUBCLASS lets the tooltip watch the button by itself, which leaves the recorder's
    // handler free to note when the move arrives.
    TOOLINFOW ti{sizeof ti, TTF_SUBCLASS, button, 1, {0, 0, 85, 24}, nullptr, text, 0, nullptr};
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
    HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, 1000, 0, 100, 100);
    // The newly shown window has to have taken activation from the frame, or the tip would be
    // allowed to show.
    ASSERT_EQ(GetActiveWindow(), other);
    screen->MoveMouse(20, 20);
    bool armed = false;
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        armed = armed || (h == button && m == WM_MOUSEMOVE);
        return false;
    };
    PumpUntil([&] { return armed; });
    // Give the initial delay time to pass.
    UINT_PTR t = SetTimer(nullptr, 0, 60, nullptr);
    MSG msg;
    // 60 ms is six times the tip's initial delay of 10 ms. Other messages, the tooltip's timers
    // among them, are still dispatched while waiting, so the tip gets its chance to show.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && msg.wParam == t)
            break;
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, t);
    EXPECT_FALSE(IsWindowVisible(tip)) << "without TTS_ALWAYSTIP tips show only in the active window";
}
