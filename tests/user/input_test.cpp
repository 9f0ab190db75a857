// Input from the screen: clicks, double clicks, dragging by a caption point, hover and leave
// tracking, cursors, keys and hot keys.
#include "message_sequence.h"
#include "user_test_support.h"

using Messages = std::vector<UINT>;

namespace {
const std::vector<UINT> kMouse = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN,
                                  WM_NCLBUTTONDBLCLK};
}

TEST_F(UserTest, ClickReachesTheChildUnderThePointer)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 7);
    rec.Clear();
    screen->Click(120, 125);
    Pump();
    // The pointer's point in the child's client coordinates is (10, 15); every step asks the
    // child what lies there and which cursor it shows (its default procedure asks the parent
    // first, with the child's handle), then the button message comes queued.
    const auto hit = MAKELPARAM(120, 125);
    const auto childWindow = reinterpret_cast<WPARAM>(child);
    // Three groups of the same shape, one each for the move, the press and the release. The hit
    // tests carry the screen point (120, 125) and the queued messages the client point: 120 - 100
    // - 10 = 10 and 125 - 100 - 10 = 15.
    const ExpectedMessage click[] = {
        {1, WM_NCHITTEST, kSent | kLParam, 0, hit},
        {1, WM_SETCURSOR, kSent | kWParam | kLParam, childWindow, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {0, WM_SETCURSOR, kSent | kWParam | kLParam, childWindow, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {1, WM_MOUSEMOVE, kPosted | kLParam, 0, MAKELPARAM(10, 15)},
        {1, WM_NCHITTEST, kSent | kLParam, 0, hit},
        {1, WM_SETCURSOR, kSent | kWParam | kLParam, childWindow, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {0, WM_SETCURSOR, kSent | kWParam | kLParam, childWindow, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {1, WM_LBUTTONDOWN, kPosted | kWParam | kLParam, MK_LBUTTON, MAKELPARAM(10, 15)},
        {1, WM_NCHITTEST, kSent | kLParam, 0, hit},
        {1, WM_SETCURSOR, kSent | kWParam | kLParam, childWindow, MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
        {0, WM_SETCURSOR, kSent | kWParam | kLParam, childWindow, MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
        {1, WM_LBUTTONUP, kPosted | kWParam | kLParam, 0, MAKELPARAM(10, 15)},
    };
    EXPECT_EQ(CompareSequence(rec, {top, child}, click, {WM_PAINT, WM_ERASEBKGND, WM_PARENTNOTIFY}), "")
        << "nothing reaches the top-level window under the child";
}

TEST_F(UserTest, TransparentHitTestPassesTheClickToTheWindowBelow)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND label = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, 1);
    // Returning true makes `r` the answer; false leaves the message to the default procedure.
    // `label` is captured by value, so the handler does not depend on the test's locals.
    rec.handler = [label](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != label || m != WM_NCHITTEST)
            return false;
        // HTTRANSPARENT sends the search on to the window underneath in the same thread, here the
        // parent, though the label covers (5, 5).
        r = HTTRANSPARENT;
        return true;
    };
    screen->Click(5, 5);
    Pump();
    EXPECT_EQ(rec.Count(label, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(rec.Count(top, WM_LBUTTONDOWN), 1);
}

struct DoubleClickCase {
    const char* name;
    UINT classStyle;
    DWORD gapMs;
    int dx;
    // The double click takes the place of the second WM_LBUTTONDOWN and does not follow it; the
    // second release comes either way.
    Messages expected;
};

class DoubleClicks : public UserTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClicks, SecondPressIsADoubleClickOnlyWhenQuickCloseAndAsked)
{
    const auto& c = GetParam();
    WNDCLASSEXW wc{};
    GetClassInfoExW(nullptr, L"Recorder", &wc);
    wc.cbSize = sizeof wc;
    wc.style = c.classStyle;
    // The style belongs to the class, so each value needs a class name of its own; the three
    // CS_DBLCLKS cases share one.
    wc.lpszClassName = c.classStyle ? L"RecorderDbl" : L"RecorderNoDbl";
    RegisterClassExW(&wc);
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, 0, 0, wc.lpszClassName);
    rec.Clear();
    screen->Click(50, 50);
    screen->AdvanceClock(c.gapMs);
    screen->Click(50 + c.dx, 50);
    Pump();
    EXPECT_EQ(rec.MessagesOf(w, kMouse), c.expected);
}

// Against the usual limits of 500 ms and a 4-pixel box, 100 ms is quick and 600 ms slow, and 10
// pixels is too far. The last case would qualify by time and place, but its class did not ask for
// double clicks.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClicks,
    ::testing::Values(
        DoubleClickCase{"quick", CS_DBLCLKS, 100, 0,
                        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        DoubleClickCase{"slow", CS_DBLCLKS, 600, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        DoubleClickCase{"far", CS_DBLCLKS, 100, 10, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        DoubleClickCase{"class without CS_DBLCLKS", 0, 100, 0,
                        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so "class without CS_DBLCLKS"
        // becomes "class_without_CS_DBLCLKS". The cast keeps negative char values away from
        // isalnum.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(UserTest, DraggingByAPointAnsweringHtCaptionMovesTheWindow)
{
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 256, 112);
    rec.handler = [](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
        if (m != WM_NCHITTEST)
            return false;
        // The default answer is computed first and only a client hit is changed, so points off the
        // client area keep their meaning.
        r = DefWindowProcW(h, m, wp, lp);
        if (r == HTCLIENT)
            r = HTCAPTION;
        return true;
    };
    // The whole gesture is queued before Pump: the move loop runs inside the default handling of
    // the caption press and takes the moves and the release from the queue itself. Without a
    // queued release it would wait for more input.
    screen->MoveMouse(150, 150);
    screen->PressButton();
    screen->MoveMouse(170, 140);
    screen->MoveMouse(250, 190);
    screen->ReleaseButton();
    Pump();
    RECT r{};
    GetWindowRect(w, &r);
    // From the press at (150, 150) to the last move at (250, 190) is +100 and +40, so the corner
    // goes from (100, 100) to (200, 140). The detour over (170, 140) must not add to it.
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(screen->GetWindow(w).rect.left, 200);
    EXPECT_EQ(rec.Count(w, WM_NCLBUTTONDOWN), 1);
    EXPECT_EQ(rec.Count(w, WM_ENTERSIZEMOVE), 1);
    EXPECT_EQ(rec.Count(w, WM_EXITSIZEMOVE), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserTest, PostedCaptionPressFromAClickStartsTheSameDrag)
{
    // The main frame turns a client press into a posted WM_NCLBUTTONDOWN with lParam 0.
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700);
    // Returns false, so the press is also handled as usual. With lParam 0 the message carries no
    // press point; the drag still has to be measured from the pointer at (500, 10), giving +30 and
    // +50 at (530, 60).
    rec.handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_LBUTTONDOWN)
            PostMessageW(h, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return false;
    };
    screen->MoveMouse(500, 10);
    screen->PressButton();
    screen->MoveMouse(530, 60);
    screen->ReleaseButton();
    Pump();
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 50);
    // A click without movement does not move it.
    screen->Click(600, 100);
    // The handler posts a caption press for this click too; the move loop it starts must end with
    // no movement, leaving the window at 30.
    Pump();
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 30);
}

TEST_F(UserTest, HoverAndLeaveTracking)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 28, 26, top, 1001);
    // A request ends with the leave it reports, so each move over the button asks again, which
    // lets the second visit report its own leave. The hover time of 1 ms keeps the wait short.
    rec.handler = [button](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (h == button && m == WM_MOUSEMOVE) {
            TRACKMOUSEEVENT tme{sizeof tme, TME_HOVER | TME_LEAVE, h, 1};
            EXPECT_TRUE(TrackMouseEvent(&tme));
        }
        return false;
    };
    screen->MoveMouse(20, 20);
    ASSERT_TRUE(PumpUntil([&] { return rec.Count(button, WM_MOUSEHOVER) == 1; }));
    EXPECT_EQ(rec.Count(button, WM_MOUSELEAVE), 0);
    screen->MoveMouse(200, 200);
    Pump();
    EXPECT_EQ(rec.Count(button, WM_MOUSELEAVE), 1);
    // Leaving the native window altogether reports a leave as well.
    screen->MoveMouse(20, 20);
    Pump();
    screen->MoveMouse(1500, 900);
    Pump();
    EXPECT_EQ(rec.Count(button, WM_MOUSELEAVE), 2);
}

TEST_F(UserTest, SetCursorPicksTheShapeShownOverTheWindow)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    rec.handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_SETCURSOR)
            return false;
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        r = TRUE;
        return true;
    };
    screen->MoveMouse(20, 20);
    Pump();
    EXPECT_EQ(screen->GetWindow(top).cursor, NativeCursor::Hand);
    rec.handler = nullptr;
    screen->MoveMouse(21, 20);
    Pump();
    EXPECT_EQ(screen->GetWindow(top).cursor, NativeCursor::Arrow) << "the class cursor by default";
}

TEST_F(UserTest, KeysGoToTheFocusAndTranslateMessageMakesCharacters)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND edit = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, 1);
    SetFocus(edit);
    rec.Clear();
    // The virtual key and the character are separate values: 'A' names the key, L'a' is what it
    // types. WM_CHAR has to overtake the release, which is already queued when TranslateMessage
    // handles the press.
    screen->PressKey('A', L'a');
    Pump();
    const ExpectedMessage keys[] = {
        {1, WM_KEYDOWN, kPosted | kWParam, 'A'},
        {1, WM_CHAR, kPosted | kWParam, L'a'},
        {1, WM_KEYUP, kPosted | kWParam, 'A'},
    };
    EXPECT_EQ(CompareSequence(rec, {top, edit}, keys, {WM_PAINT, WM_ERASEBKGND}), "");
}

// Keys typed into an embedded view (the web page) go through the thread's message loop first:
// the view's window gets the focus and the messages, a filter may eat a key there, and only
// what the default window procedure receives reaches the view.
// A page handles its clicks itself; the click still activates the page's window, unless the
// window refuses mouse activation, and gives the page's window the focus.
TEST_F(UserTest, AClickIntoAViewActivatesItsWindowLikeAnyClick)
{
    for (const LRESULT answer : {LRESULT{MA_ACTIVATE}, LRESULT{MA_NOACTIVATE}}) {
        SCOPED_TRACE(answer);
        HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
        // Owned by `other`, so the DestroyWindow at the end of the round takes this window and its
        // page along.
        HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, other);
        HWND page = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 30, 600, 370, top, 2);
        int widget = 0;
        ASSERT_TRUE(SetWindowNativeView(page, &widget));
        // The procedure below must be a plain function pointer, hence no captures; it finds the
        // round's answer in the window's user data.
        SetWindowLongPtrW(top, GWLP_USERDATA, answer);
        SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_MOUSEACTIVATE)
                return GetWindowLongPtrW(h, GWLP_USERDATA);
            return DefWindowProcW(h, m, w, l);
        }));
        SetActiveWindow(other);
        screen->ClickIntoView(page);
        Pump();
        EXPECT_EQ(GetActiveWindow(), answer == MA_ACTIVATE ? top : other);
        EXPECT_EQ(GetFocus() == page, answer == MA_ACTIVATE);
        DestroyWindow(other);
    }
}

TEST_F(UserTest, KeysTypedIntoAViewPassTheLoopBeforeTheView)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
    HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, 1);
    HWND page = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 30, 600, 370, top, 2);
    int widget = 0;
    ASSERT_TRUE(SetWindowNativeView(page, &widget));
    SetFocus(button);
    screen->ClickIntoView(page);

    // The login popup's filter: Space and Escape presses are eaten, everything else goes on.
    std::vector<MSG> seen;
    // Each key message is noted as it leaves the queue, before the filter. An eaten press skips
    // both calls, so it makes no WM_CHAR and does not reach the window procedure; the filter looks
    // at presses alone, which is why an eaten key's release still arrives.
    auto pump = [&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
                seen.push_back(msg);
            if (msg.message == WM_KEYDOWN && (msg.wParam == VK_SPACE || msg.wParam == VK_ESCAPE))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    };
    using Key = std::pair<UINT, bool>;
    struct Case {
        const char* name;
        std::vector<Key> typed;     // (virtual key, down)
        std::vector<Key> reachView;
    };
    const Case cases[] = {
        {"a letter", {{'X', true}, {'X', false}}, {{'X', true}, {'X', false}}},
        {"an eaten Space leaves only its release", {{VK_SPACE, true}, {VK_SPACE, false}}, {{VK_SPACE, false}}},
        {"an eaten Escape", {{VK_ESCAPE, true}, {VK_ESCAPE, false}}, {{VK_ESCAPE, false}}},
        {"Control+A", {{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}},
         {{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}}},
    };
    // ViewKeys grows over the whole test, so this marks where the current case's keys begin.
    size_t delivered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        rec.Clear();
        for (auto [key, down] : c.typed) {
            if (down)
                screen->KeyDown(key, key == 'X' ? L'x' : 0);
            else
                screen->KeyUp(key);
        }
        pump();
        EXPECT_EQ(GetFocus(), page) << "the page's window has the focus, as after a click into it";
        // For X three messages are seen for two typed keys: press, WM_CHAR, release.
        ASSERT_EQ(seen.size(), c.typed.size() + (c.typed[0].first == 'X' ? 1 : 0)) << "every key, and WM_CHAR";
        for (const MSG& m : seen)
            EXPECT_EQ(m.hwnd, page);
        auto keys = screen->ViewKeys();
        std::vector<Key> reached;
        for (size_t i = delivered; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].child, page);
            reached.emplace_back(keys[i].virtualKey, keys[i].down);
        }
        delivered = keys.size();
        EXPECT_EQ(reached, c.reachView);
    }

    // Control held in the page answers GetAsyncKeyState, as the popup's filter asks it.
    screen->KeyDown(VK_CONTROL);
    pump();
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    screen->KeyUp(VK_CONTROL);
    pump();
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);

    // The focus given to a window of ours takes the native focus out of the page.
    SetFocus(button);
    EXPECT_EQ(screen->FocusedView(), nullptr);
    delivered = screen->ViewKeys().size();
    rec.Clear();
    screen->PressKey('B', L'b');
    pump();
    // Neither kSent nor kPosted is set, so the route is left open; here it matters which window
    // hears the keys. The page is in the list as window 0, so a key that still went there would
    // show up.
    const ExpectedMessage typedIntoTheButton[] = {
        {1, WM_KEYDOWN, kWParam, 'B'},
        {1, WM_CHAR, kWParam, L'b'},
        {1, WM_KEYUP, kWParam, 'B'},
    };
    EXPECT_EQ(CompareSequence(rec, {page, button}, typedIntoTheButton,
                              {WM_PAINT, WM_ERASEBKGND, WM_SETFOCUS, WM_KILLFOCUS, WM_CTLCOLORBTN}),
              "");
    EXPECT_EQ(screen->ViewKeys().size(), delivered);
}

TEST_F(UserTest, AltF4AsksTheTopLevelWindowToClose)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, 0, 300, 300);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, 1);
    SetFocus(child);
    bool closeAsked = false;
    // Returns false so that the close runs its course after being noted: SC_CLOSE, then WM_CLOSE,
    // then destruction.
    rec.handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (h == top && m == WM_SYSCOMMAND && wp == SC_CLOSE)
            closeAsked = true;
        return false;
    };
    screen->KeyDown(VK_MENU);
    screen->KeyDown(VK_F4);
    Pump();
    screen->KeyUp(VK_F4);
    screen->KeyUp(VK_MENU);
    Pump();
    EXPECT_TRUE(closeAsked);
    // Alt itself and F4 each arrive as WM_SYSKEYDOWN, at the focused child and not at the window
    // being closed.
    EXPECT_EQ(rec.Count(child, WM_SYSKEYDOWN), 2);
    EXPECT_FALSE(IsWindow(top)) << "the default close destroys a plain window";
}

TEST_F(UserTest, HotKeysDeliverWmHotKeyWhileRegistered)
{
    HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    ASSERT_TRUE(RegisterHotKey(frame, 3, 0, VK_F11));
    EXPECT_FALSE(RegisterHotKey(frame, 4, 0, VK_F11)) << "one registration per key";
    screen->ReserveHotKeyElsewhere(0, VK_F12);
    EXPECT_FALSE(RegisterHotKey(frame, 5, 0, VK_F12)) << "a key another program holds";
    ASSERT_EQ(screen->HotKeys().size(), 1u);
    EXPECT_TRUE(screen->PressKey(VK_F11));
    Pump();
    ASSERT_EQ(rec.Count(frame, WM_HOTKEY), 1);
    for (auto& e : rec.log)
        if (e.message == WM_HOTKEY) {
            // wParam is the id given at registration; lParam holds the modifiers in its low word
            // and the key in its high word.
            EXPECT_EQ(e.wParam, 3u);
            EXPECT_EQ(HIWORD(e.lParam), VK_F11);
        }
    EXPECT_EQ(rec.Count(frame, WM_KEYDOWN), 0) << "a hot key is not also a key press";
    EXPECT_TRUE(UnregisterHotKey(frame, 3));
    EXPECT_FALSE(UnregisterHotKey(frame, 3));
    screen->PressKey(VK_F11);
    Pump();
    EXPECT_EQ(rec.Count(frame, WM_HOTKEY), 1);
    // With the registration gone F11 is an ordinary key again; either form of the press is
    // accepted, but exactly one.
    EXPECT_EQ(rec.Count(frame, WM_SYSKEYDOWN) + rec.Count(frame, WM_KEYDOWN), 1);
    RegisterHotKey(frame, 1, 0, VK_F5);
    DestroyWindow(frame);
    EXPECT_TRUE(screen->HotKeys().empty()) << "a destroyed window's hot keys are released";
}

TEST_F(UserTest, CaptureSendsEverythingToTheCapturingWindow)
{
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 1);
    SetCapture(a);
    // The native capture belongs to the top-level window, while the messages go to the child that
    // asked.
    EXPECT_EQ(screen->CaptureWindow(), top);
    // Outside the 50 by 50 child but inside its parent, which would get the move without the
    // capture.
    screen->MoveMouse(200, 200);
    Pump();
    EXPECT_EQ(rec.Count(a, WM_MOUSEMOVE), 1);
    EXPECT_EQ(rec.Count(top, WM_MOUSEMOVE), 0);
    ReleaseCapture();
    // No Pump in between: WM_CAPTURECHANGED is sent straight from ReleaseCapture.
    EXPECT_EQ(rec.Count(a, WM_CAPTURECHANGED), 1);
    EXPECT_EQ(screen->CaptureWindow(), nullptr);
}
