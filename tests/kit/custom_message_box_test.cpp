// The skinned message box: its composition (background, title, text at their rectangles), the
// cut of a long text, its results, dragging by the background and the default title.
#include "kit_test_support.h"

#include "res/resource.h"
#include "ui/custom_message_box.h"
#include "ui/gdiplus_bitmap_resource.h"

#include <functional>
#include <vector>

namespace {

constexpr UINT kBackgroundPng = 304;

// The box, run modally, with test steps run one each time its modal loop goes idle.
class CScriptedBox : public CCustomMessageBox {
public:
    using Step = std::function<void(CScriptedBox&)>;
    std::vector<Step> steps;
    size_t nextStep = 0;

    HWND Button(int id) const { return ::GetDlgItem(m_hWnd, id); }
    const CString& Title() const { return m_strTitle; }

protected:
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        if (nextStep < steps.size())
            steps[nextStep++](*this);
        return nextStep < steps.size();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedBox, CCustomMessageBox)
    ON_MESSAGE(WM_KICKIDLE, &CScriptedBox::OnKickIdle)
END_MESSAGE_MAP()

bool IsColor(const Rgb& c, int r, int g, int b, int tolerance = 0)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

class MessageBoxTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 200, 100, 800, 600, nullptr, nullptr));
        app.m_pMainWnd = &owner;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        owner.DestroyWindow();
        KitTest::TearDown();
    }
    // Counts the pixels of the box inside (or outside) a rectangle that match a test.
    int Count(HWND box, const CRect& rect, bool inside, const std::function<bool(const Rgb&)>& match)
    {
        int n = 0;
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 256; ++x)
                if (rect.PtInRect(CPoint(x, y)) == inside && match(ScreenPixel(box, x, y)))
                    ++n;
        return n;
    }
    CWinApp app{L"kit-test"};  // its main window owns a box run without a parent
    CWnd owner;
};

const CRect kTitleRect(85, 7, 185, 32);
const CRect kTextRect(28, 33, 248, 63);

TEST_F(MessageBoxTest, ComposesBackgroundTitleAndTextAtTheirPlaces)
{
    CGdiPlusBitmapResource background;
    ASSERT_TRUE(background.Load(kBackgroundPng));
    CScriptedBox box;
    box.SetTexts(L"卸载", L"您是否确认卸载《Morvane》？");
    box.steps = {[&](CScriptedBox& b) {
        CRect client;
        b.GetClientRect(&client);
        EXPECT_EQ(client, CRect(0, 0, 256, 112));
        EXPECT_EQ(b.GetStyle() & WS_CAPTION, 0u);
        // Points of the background that no text or button covers.
        for (CPoint p : {CPoint(4, 4), CPoint(60, 20), CPoint(20, 80), CPoint(240, 100), CPoint(128, 104)}) {
            Gdiplus::Color c;
            background.m_pBitmap->GetPixel(p.x, p.y, &c);
            EXPECT_TRUE(IsColor(ScreenPixel(b.m_hWnd, p.x, p.y), c.GetR(), c.GetG(), c.GetB(), 1))
                << "background at " << p.x << "," << p.y;
        }
        auto white = [](const Rgb& c) { return IsColor(c, 255, 255, 255); };
        // Glyph cores reach the text colour; their antialiased edges blend into the background.
        auto textColor = [](const Rgb& c) { return IsColor(c, 255, 236, 247, 24); };
        EXPECT_GT(Count(b.m_hWnd, kTitleRect, true, white), 10);
        // The title's line outside its rectangle (the close button aside) has no white.
        EXPECT_EQ(Count(b.m_hWnd, CRect(0, 0, 85, 33), true, white), 0);
        EXPECT_EQ(Count(b.m_hWnd, CRect(185, 0, 228, 33), true, white), 0);
        EXPECT_GT(Count(b.m_hWnd, kTextRect, true, textColor), 10);
        EXPECT_EQ(Count(b.m_hWnd, kTextRect, false, [](const Rgb& c) { return IsColor(c, 255, 236, 247, 1); }), 0);
        b.EndDialog(IDCANCEL);
    }};
    EXPECT_EQ(box.DoModal(), IDCANCEL);
}

TEST_F(MessageBoxTest, CloseButtonShowsTheBoxBackgroundAroundItsPicture)
{
    // The close button gets the focus as the box is shown, before the box has painted; it must
    // still take its photograph of the finished background.
    CGdiPlusBitmapResource background;
    ASSERT_TRUE(background.Load(kBackgroundPng));
    const CRect button(231, 10, 256, 36);  // the part of the 28 × 26 button inside the box
    const CRect picture(231, 10, 241, 19);  // its 10 × 9 picture at the top-left
    CScriptedBox box;
    box.steps = {[&](CScriptedBox& b) {
        int wrong = 0;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x) {
                if (picture.PtInRect(CPoint(x, y)))
                    continue;
                Gdiplus::Color c;
                background.m_pBitmap->GetPixel(x, y, &c);
                if (!IsColor(ScreenPixel(b.m_hWnd, x, y), c.GetR(), c.GetG(), c.GetB(), 1)) {
                    if (wrong++ == 0)
                        ADD_FAILURE() << "first differing pixel at " << x << "," << y;
                }
            }
        EXPECT_EQ(wrong, 0);
        b.EndDialog(IDCANCEL);
    }};
    box.DoModal();
}

TEST_F(MessageBoxTest, ALongTextIsCutInsideItsRectangle)
{
    CString longText;
    for (int i = 0; i < 12; ++i)
        longText += L"是否退出当前区服，重新选择新区服？";
    CScriptedBox box;
    box.SetTexts(L"选服", longText);
    box.steps = {[&](CScriptedBox& b) {
        auto textColor = [](const Rgb& c) { return c.r >= 200 && c.g >= 180 && c.b >= 190 && c.r > c.g; };
        // Two lines show, and nothing of the text runs below or beside its rectangle.
        EXPECT_GT(Count(b.m_hWnd, CRect(28, 33, 248, 47), true, textColor), 10);
        EXPECT_GT(Count(b.m_hWnd, CRect(28, 47, 248, 63), true, textColor), 10);
        EXPECT_EQ(Count(b.m_hWnd, CRect(0, 63, 256, 67), true,
                        [](const Rgb& c) { return IsColor(c, 255, 236, 247, 1); }),
                  0);
        b.EndDialog(IDCANCEL);
    }};
    box.DoModal();
}

TEST_F(MessageBoxTest, OnlyTheOkButtonSaysYes)
{
    struct Case {
        const char* name;
        std::function<void(KitTest*, HeadlessBackend*, CScriptedBox&)> action;
        INT_PTR result;
    };
    auto click = [](int id) {
        return [id](KitTest*, HeadlessBackend* screen, CScriptedBox& b) {
            CRect r;
            ::GetWindowRect(b.Button(id), &r);
            screen->Click(r.left + 5, r.top + 5);
        };
    };
    const Case cases[] = {
        {"OK", click(IDOK), IDOK},
        {"cancel", click(IDCANCEL), IDCANCEL},
        {"close button", click(IDC_BOX_CLOSE), IDCANCEL},
        {"WM_CLOSE", [](KitTest*, HeadlessBackend*, CScriptedBox& b) { b.SendMessage(WM_CLOSE); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        CScriptedBox box;
        box.steps = {[&](CScriptedBox& b) { c.action(this, m_backend, b); }};
        EXPECT_EQ(box.DoModal(), c.result) << c.name;
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.name;
    }
}

TEST_F(MessageBoxTest, IsCentredOverItsOwnerAndDraggedByItsBackground)
{
    CScriptedBox box;
    CRect before, after;
    box.steps = {
        [&](CScriptedBox& b) {
            b.GetWindowRect(&before);
            EXPECT_EQ(before.CenterPoint(), CPoint(600, 400));
            m_backend->MoveMouse(before.left + 10, before.top + 50);
            m_backend->PressButton();
            m_backend->MoveMouse(before.left + 30, before.top + 60);
            m_backend->MoveMouse(before.left + 60, before.top + 80);
            m_backend->ReleaseButton();
        },
        [&](CScriptedBox& b) {
            b.GetWindowRect(&after);
            b.EndDialog(IDOK);
        },
    };
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(after.left, before.left + 50);
    EXPECT_EQ(after.top, before.top + 30);
    EXPECT_EQ(after.Size(), CSize(256, 112));
}

TEST_F(MessageBoxTest, WithoutTextsTheTitleIsTheGreeting)
{
    CScriptedBox box;
    int white = -1;
    box.steps = {[&](CScriptedBox& b) {
        white = Count(b.m_hWnd, kTitleRect, true, [](const Rgb& c) { return IsColor(c, 255, 255, 255); });
        b.EndDialog(IDCANCEL);
    }};
    box.DoModal();
    EXPECT_EQ(box.Title(), CString(L"温馨提示"));
    EXPECT_GT(white, 10);
}

// The window's own title, which the taskbar and the window list show: the box's title line, or the
// client title when the line is empty (never a window without a name).
TEST_F(MessageBoxTest, TheWindowIsNamedByItsTitleLineElseByTheClient)
{
    struct Case {
        bool setTexts;
        const wchar_t* titleLine;
        const wchar_t* windowTitle;
    };
    const Case cases[] = {
        {true, L"卸载", L"卸载"},
        {false, nullptr, L"温馨提示"},
        {true, L"", L"《Morvane》微端"},
    };
    for (const Case& c : cases) {
        CScriptedBox box;
        if (c.setTexts)
            box.SetTexts(c.titleLine, L"您是否确认卸载《Morvane》？");
        CString text;
        std::wstring native;
        box.steps = {[&](CScriptedBox& b) {
            b.GetWindowText(text);
            native = m_backend->GetWindow(b.m_hWnd).title;
            b.EndDialog(IDCANCEL);
        }};
        box.DoModal();
        EXPECT_EQ(text, CString(c.windowTitle));
        EXPECT_EQ(native, std::wstring(c.windowTitle)) << "the desktop shows the window's own title";
    }
}

} // namespace
