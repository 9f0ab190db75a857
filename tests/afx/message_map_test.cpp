// Message maps: typed handlers, command ids and ranges, registered messages, the base class's
// map behind the derived one, and the default processing of the message being handled.
#include "afx_test_support.h"

#include <string>
#include <vector>

namespace {

// The id is known only at run time, since RegisterWindowMessageW hands out a value for the string,
// so the map below names this variable instead of a constant. It is initialised with the other
// globals, before a test can send the message.
const UINT g_registeredMessage = ::RegisterWindowMessageW(L"MorvaneAfxTestMessage");

// Supplies the map that CTestWnd's map falls back to. Every handler here and in the derived class
// returns its own number, so a send's result tells which function ran: 11 and 12 come from this
// class, 13 from the derived one.
class CBaseTestWnd : public CWnd {
public:
    std::vector<std::wstring> calls;

protected:
    afx_msg LRESULT OnBaseOnly(WPARAM, LPARAM)
    {
        calls.push_back(L"base-only");
        return 11;
    }
    // Not virtual: CTestWnd declares a separate function of the same name, and which one runs for
    // WM_APP + 3 depends on the order in which the maps are searched.
    afx_msg LRESULT OnShared(WPARAM, LPARAM)
    {
        calls.push_back(L"base-shared");
        return 12;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
    ON_MESSAGE(WM_APP + 2, &CBaseTestWnd::OnBaseOnly)
    ON_MESSAGE(WM_APP + 3, &CBaseTestWnd::OnShared)
END_MESSAGE_MAP()

class CTestWnd : public CBaseTestWnd {
public:
    UINT_PTR lastTimer = 0;
    UINT lastRangeId = 0;
    int created = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs)
    {
        // A window may be created without a title, and building a std::wstring from a null pointer
        // is undefined, so a null name is logged as empty text.
        ++created;
        calls.push_back(std::wstring(L"create:") + (cs->lpszName ? cs->lpszName : L""));
        // The result is passed on because it decides the creation: -1 from WM_CREATE makes
        // CreateEx fail.
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        lastTimer = id;
        calls.push_back(L"timer");
    }
    // The dragging idiom of the skinned windows: the client area acts as the caption.
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        // The base call runs the default hit test for the message in progress. Only its HTCLIENT
        // answer is turned into HTCAPTION; borders and misses pass through unchanged.
        const LRESULT hit = CWnd::OnNcHitTest(point);
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        calls.push_back(L"size:" + std::to_wstring(type) + L":" + std::to_wstring(cx) + L"x" + std::to_wstring(cy));
    }
    afx_msg void OnCommand101() { calls.push_back(L"command-101"); }
    afx_msg void OnRange(UINT id)
    {
        lastRangeId = id;
        calls.push_back(L"range");
    }
    // Both parameters go into the result, so a swapped or dropped argument, or a lost return
    // value, shows up in the sum.
    afx_msg LRESULT OnSum(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam) + lParam; }
    afx_msg LRESULT OnShared(WPARAM, LPARAM)
    {
        calls.push_back(L"derived-shared");
        return 13;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestWnd, CBaseTestWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_COMMAND(101, &CTestWnd::OnCommand101)
    ON_COMMAND_RANGE(200, 210, &CTestWnd::OnRange)
    ON_MESSAGE(WM_APP + 1, &CTestWnd::OnSum)
    ON_MESSAGE(WM_APP + 3, &CTestWnd::OnShared)
    ON_REGISTERED_MESSAGE(g_registeredMessage, &CTestWnd::OnRegistered)
END_MESSAGE_MAP()

class MessageMapTest : public AfxTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the window creation below depends on the test
        // environment it prepares.
        AfxTest::SetUp();
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"test window", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr));
        // Creation already sends messages that the handlers log, "create:test window" among them.
        // Clearing the log lets the tests compare complete lists.
        wnd.calls.clear();
    }
    CTestWnd wnd;
};

TEST_F(MessageMapTest, CreationMessagesReachTheObject)
{
    // A fresh window is needed because the fixture has cleared the creation entries of its own.
    CTestWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"second", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr));
    EXPECT_EQ(other.created, 1);
    ASSERT_FALSE(other.calls.empty());
    // Only the first entry is compared, as creation may log a size message after it.
    EXPECT_EQ(other.calls.front(), L"create:second");
    EXPECT_EQ(CWnd::FromHandlePermanent(other.m_hWnd), &other);
}

TEST_F(MessageMapTest, TypedHandlersReceiveUnpackedArguments)
{
    // The timer message is sent directly with id 7, so no timer has to be started or waited for.
    wnd.SendMessage(WM_TIMER, 7, 0);
    EXPECT_EQ(wnd.lastTimer, 7u);
    // MAKELPARAM puts 320 in the low word and 240 in the high word, and SIZE_RESTORED is 0, which
    // gives "size:0:320x240".
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    EXPECT_EQ(wnd.calls, (std::vector<std::wstring>{L"timer", L"size:0:320x240"}));
    EXPECT_EQ(wnd.SendMessage(WM_APP + 1, 40, 2), 42);
    EXPECT_EQ(wnd.SendMessage(g_registeredMessage, 21, 0), 42);
}

TEST_F(MessageMapTest, CommandsAreRoutedByIdAndRange)
{
    // One WM_COMMAND and what it should leave behind. The low word of wParam is the command id and
    // the high word the notification code, so ids 101 with codes 0 and 1 must reach the same
    // handler. 200 and 210 show that both ends of the range belong to it.
    struct Case {
        WPARAM wParam;
        std::vector<std::wstring> calls;
        UINT rangeId;
    };
    const Case cases[] = {
        {MAKEWPARAM(101, 0), {L"command-101"}, 0},  // menu command
        {MAKEWPARAM(101, 1), {L"command-101"}, 0},  // accelerator command
        {MAKEWPARAM(200, 0), {L"range"}, 200},
        {MAKEWPARAM(205, 0), {L"range"}, 205},
        {MAKEWPARAM(210, 0), {L"range"}, 210},
        {MAKEWPARAM(211, 0), {}, 0},  // outside every entry
        {MAKEWPARAM(102, 0), {}, 0},
    };
    for (const Case& c : cases) {
        // Log and id are reset for every case, so that an unmatched command such as 211 cannot
        // pass or fail on what the previous one left.
        wnd.calls.clear();
        wnd.lastRangeId = 0;
        wnd.SendMessage(WM_COMMAND, c.wParam, 0);
        EXPECT_EQ(wnd.calls, c.calls) << "command " << LOWORD(c.wParam);
        EXPECT_EQ(wnd.lastRangeId, c.rangeId) << "command " << LOWORD(c.wParam);
    }
}

TEST_F(MessageMapTest, DerivedEntriesComeBeforeTheBaseClassMap)
{
    // 13 rather than 12 shows that the derived entry was found first. The single "derived-shared"
    // entry in the log shows that the search stopped there and the base handler did not run as
    // well.
    EXPECT_EQ(wnd.SendMessage(WM_APP + 3), 13);
    EXPECT_EQ(wnd.SendMessage(WM_APP + 2), 11);
    EXPECT_EQ(wnd.calls, (std::vector<std::wstring>{L"derived-shared", L"base-only"}));
}

TEST_F(MessageMapTest, DefaultProcessingSeesTheMessageBeingHandled)
{
    // The window is 300 by 200 at (100, 100), so its rectangle ends at (400, 300). The centre is
    // (250, 200) and the outside point (450, 350).
    CRect window;
    wnd.GetWindowRect(&window);
    const CPoint inside = window.CenterPoint();
    const CPoint outside(window.right + 50, window.bottom + 50);
    // A plain WS_POPUP window has no frame, so its centre is client area and the handler answers
    // HTCAPTION. WM_NCHITTEST carries screen coordinates, which is why the window rectangle is
    // used and not the client one.
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCAPTION);
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(outside.x, outside.y)), HTNOWHERE);
}

TEST_F(MessageMapTest, UnmappedMessagesGoToTheWindowsOwnProcedure)
{
    // No map has an entry for WM_APP + 9, so the default procedure's 0 comes back. The text calls
    // also end in default processing, and the log stays empty.
    EXPECT_EQ(wnd.SendMessage(WM_APP + 9, 1, 2), 0);
    wnd.SetWindowText(L"renamed");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, L"renamed");
    EXPECT_TRUE(wnd.calls.empty());
}

TEST_F(MessageMapTest, DestroyingTheWindowUnbindsTheObject)
{
    // The handle is copied first because DestroyWindow clears m_hWnd, and the last two checks
    // still need the old value.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(MessageMapTest, RunTimeClassInformationFollowsTheHierarchy)
{
    // The static type is CWnd*, so the answers below have to come from the object's run-time
    // class.
    CWnd* asWnd = &wnd;
    CDialog dialog;
    EXPECT_TRUE(asWnd->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(asWnd->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, asWnd), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, static_cast<CWnd*>(&dialog)), &dialog);
    EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CDialog");
    // CreateObject returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CWnd)->CreateObject());
    EXPECT_NE(DYNAMIC_DOWNCAST(CWnd, created.get()), nullptr);
    // CDialog carries run-time class information but cannot be created through it, so the result
    // is null and there is nothing to delete.
    EXPECT_EQ(RUNTIME_CLASS(CDialog)->CreateObject(), nullptr);
}

}  // namespace
