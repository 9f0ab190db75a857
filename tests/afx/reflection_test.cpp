// Notifications a control sends to its parent are reflected back to the control's object first:
// owner-draw requests reach CButton::DrawItem, colour requests the control's CtlColor, and a
// control that handles its own click keeps it from the parent.
#include "afx_test_support.h"

#include <string>
#include <vector>

namespace {

// Handle values cast from integers, not created brushes. The tests only compare them, so they need
// to differ from each other and from the system brush.
const auto kOwnBrush = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(0x5150));
const auto kParentBrush = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(0x7170));

// Writes to a log it does not own. The pointer must be set before the button receives its first
// message, since the handlers use it without a check.
class CDrawnButton : public CButton {
public:
    std::vector<std::wstring>* log = nullptr;
    // Null means that the button leaves the colour request to others.
    HBRUSH answer = nullptr;  // what CtlColor answers
    UINT lastCtlColor = 0;
    UINT lastItemState = 0;
    HDC lastDC = nullptr;

    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        lastItemState = item->itemState;
        log->push_back(L"button:draw");
    }

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        lastCtlColor = nCtlColor;
        lastDC = AfxDCHandle(pDC);
        log->push_back(L"button:ctlcolor");
        return answer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawnButton, CButton)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CSelfClickingButton : public CButton {
public:
    // Shares the parent's log as CDrawnButton does, so one list shows the order of events across
    // all the windows.
    std::vector<std::wstring>* log = nullptr;

protected:
    afx_msg void OnReflectedClick() { log->push_back(L"button:clicked"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfClickingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CSelfClickingButton::OnReflectedClick)
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    std::vector<std::wstring> log;
    bool ownColourAnswer = false;

protected:
    // The parent's handling of the skinned dialogs: the library's reflection first, then its own
    // brush for requests the control left alone.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        // The button's CtlColor runs inside this call, so "button:ctlcolor" is logged before the
        // parent's own entry.
        HBRUSH hbr = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        log.push_back(L"parent:ctlcolor");
        // The condition covers the whole && expression. A request the button left alone is
        // recognised by its result being the button-face system brush; any other brush is returned
        // untouched.
        return ownColourAnswer && hbr == ::GetSysColorBrush(COLOR_BTNFACE) ? kParentBrush : hbr;
    }
    afx_msg void OnClicked1() { log.push_back(L"parent:clicked-1"); }
    afx_msg void OnClicked2() { log.push_back(L"parent:clicked-2"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(1, &CParentWnd::OnClicked1)
    ON_BN_CLICKED(2, &CParentWnd::OnClicked2)
END_MESSAGE_MAP()

class ReflectionTest : public AfxTest {
protected:
    void SetUp() override
    {
        AfxTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 10, 10, 400, 300, nullptr, nullptr));
        // The log pointers are set before Create, because creating and painting a visible button
        // can already call its handlers.
        drawn.log = &parent.log;
        clicking.log = &parent.log;
        // CRect takes left, top, right and bottom, so this button is 28 by 26. The last arguments,
        // 1 and 2, are the control ids named in the parent's ON_BN_CLICKED entries.
        ASSERT_TRUE(drawn.Create(L"", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 38, 36), &parent, 1));
        ASSERT_TRUE(clicking.Create(L"", WS_VISIBLE | BS_PUSHBUTTON, CRect(50, 10, 100, 36), &parent, 2));
        // Paint messages from the creation are handled now, so that their entries are cleared and
        // do not turn up in the middle of a test.
        PumpPending();
        parent.log.clear();
    }

    // The parent is declared first and so destroyed last, which keeps its log alive for as long as
    // the buttons point to it.
    CParentWnd parent;
    CDrawnButton drawn;
    CSelfClickingButton clicking;
};

TEST_F(ReflectionTest, OwnerDrawRequestsReachTheButton)
{
    // The request is filled in by hand and sent to the parent, with no painting involved. hwndItem
    // names the button, and the device context can stay null because this DrawItem only records
    // the state.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 1;
    item.itemState = ODS_SELECTED;
    item.hwndItem = drawn.m_hWnd;
    parent.SendMessage(WM_DRAWITEM, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(parent.log, (std::vector<std::wstring>{L"button:draw"}));
    EXPECT_EQ(drawn.lastItemState, static_cast<UINT>(ODS_SELECTED));
}

TEST_F(ReflectionTest, PaintingAnOwnerDrawnButtonAsksForColoursThenDraws)
{
    drawn.Invalidate();
    // UpdateWindow paints at once, without a message loop, so the log can be checked right after
    // it.
    drawn.UpdateWindow();
    // Fewer than three entries stop the test here, before the indexing below would run past the
    // end. More are accepted.
    ASSERT_GE(parent.log.size(), 3u);
    EXPECT_EQ(parent.log[0], L"button:ctlcolor");
    EXPECT_EQ(parent.log[1], L"parent:ctlcolor");
    EXPECT_EQ(parent.log[2], L"button:draw");
    EXPECT_EQ(drawn.lastCtlColor, static_cast<UINT>(CTLCOLOR_BTN));
    EXPECT_NE(drawn.lastDC, nullptr);
}

TEST_F(ReflectionTest, TheControlsBrushWinsAndNoBrushLeavesTheParentsAnswer)
{
    // For the last case, the button returns null, the base OnCtlColor answers with the system
    // brush, and the parent swaps that for kParentBrush. In the second case the base returns
    // kOwnBrush, which does not equal the system brush, so the parent's wish to answer has no
    // effect.
    struct Case {
        HBRUSH buttonAnswer;
        bool parentAnswers;
        HBRUSH expected;
    };
    const HBRUSH systemFace = ::GetSysColorBrush(COLOR_BTNFACE);
    const Case cases[] = {
        {kOwnBrush, false, kOwnBrush},
        {kOwnBrush, true, kOwnBrush},
        {nullptr, false, systemFace},     // the default processing's answer
        {nullptr, true, kParentBrush},  // the parent's own brush
    };
    HDC hdc = ::GetDC(drawn.m_hWnd);
    for (const Case& c : cases) {
        drawn.answer = c.buttonAnswer;
        parent.ownColourAnswer = c.parentAnswers;
        parent.log.clear();
        const LRESULT result = parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc),
                                                  reinterpret_cast<LPARAM>(drawn.m_hWnd));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(result), c.expected);
        // Both handlers run in every case: a brush from the button settles the result but does not
        // skip the parent's handler.
        EXPECT_EQ(parent.log, (std::vector<std::wstring>{L"button:ctlcolor", L"parent:ctlcolor"}));
        EXPECT_EQ(drawn.lastDC, hdc);
    }
    ::ReleaseDC(drawn.m_hWnd, hdc);
}

TEST_F(ReflectionTest, AControlThatHandlesItsClickKeepsItFromTheParent)
{
    // This button has no reflected click entry, so its click goes on to the parent. The other one
    // has an entry, and "parent:clicked-2" must not appear.
    drawn.SendMessage(BM_CLICK);
    clicking.SendMessage(BM_CLICK);
    PumpPending();
    std::vector<std::wstring> clicks;
    // Clicking can also repaint the buttons and log colour and draw entries, so only the click
    // entries are compared.
    for (const std::wstring& entry : parent.log) {
        if (entry.find(L"clicked") != std::wstring::npos)
            clicks.push_back(entry);
    }
    EXPECT_EQ(clicks, (std::vector<std::wstring>{L"parent:clicked-1", L"button:clicked"}));
}

}  // namespace
