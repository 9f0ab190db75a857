// Tooltip and menu wrappers: tools of a button, texts cut at the library's limit, delays; pop-up
// menus whose choice reaches the window as a command.
#include "afx_test_support.h"

#include <string>
#include <vector>

namespace {

// Records the number of each menu command it handles, so a test can see which choice arrived.
class CMenuOwnerWnd : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    afx_msg void OnMenuCommand(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};

// The range covers exactly the three numbers the pop-up test puts in its menu.
BEGIN_MESSAGE_MAP(CMenuOwnerWnd, CWnd)
    ON_COMMAND_RANGE(32775, 32777, &CMenuOwnerWnd::OnMenuCommand)
END_MESSAGE_MAP()

class ControlsTest : public AfxTest {
protected:
    void SetUp() override
    {
        // The base installs the backend, which has to be in place before the first window is
        // created.
        AfxTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(button.Create(L"", WS_VISIBLE, CRect(10, 10, 38, 36), &owner, 1001));
    }

    // The text the tooltip holds for tool 1 of the button.
    std::wstring ToolText(CToolTipCtrl& tip)
    {
        // Larger than the 1500 characters a test passes in, so a text that was not cut would show
        // its full length.
        std::vector<wchar_t> buffer(2048, L'\0');
        TOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        // The window handle and the tool number together name the tool, so both must match what
        // AddTool was given.
        ti.hwnd = button.m_hWnd;
        ti.uId = 1;
        ti.lpszText = buffer.data();
        tip.SendMessage(TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&ti));
        return buffer.data();
    }

    // Members are destroyed in reverse order, so the button goes before its parent window.
    CMenuOwnerWnd owner;
    CButton button;
};

TEST_F(ControlsTest, ToolsOfAButtonAreAddedUpdatedAndRemoved)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&button));
    // A pop-up's owner is always a top-level window: the button's.
    EXPECT_EQ(::GetWindow(tip.m_hWnd, GW_OWNER), owner.m_hWnd);
    EXPECT_EQ(tip.GetToolCount(), 0);

    CRect client;
    button.GetClientRect(&client);
    ASSERT_TRUE(tip.AddTool(&button, L"刷新", &client, 1));
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_EQ(ToolText(tip), L"刷新");

    tip.UpdateTipText(L"清除缓存", &button, 1);
    EXPECT_EQ(ToolText(tip), L"清除缓存");

    // The text is longer than the limit, and only its first kMaxTipText characters may remain.
    tip.UpdateTipText(std::wstring(1500, L'x').c_str(), &button, 1);
    EXPECT_EQ(ToolText(tip), std::wstring(CToolTipCtrl::kMaxTipText, L'x'));

    // The automatic setting derives all the delays from one value; the initial delay is that value
    // itself, which makes it the one to compare.
    tip.SetDelayTime(TTDT_AUTOMATIC, 2000);
    EXPECT_EQ(tip.SendMessage(TTM_GETDELAYTIME, TTDT_INITIAL), 2000);

    tip.DelTool(&button, 1);
    EXPECT_EQ(tip.GetToolCount(), 0);
}

TEST_F(ControlsTest, AControlsFontIsSetAndReadAsAnObject)
{
    // A control has no font object until one is set.
    EXPECT_EQ(button.GetFont(), nullptr);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, L"Liberation Sans"));
    button.SetFont(&font, FALSE);
    CFont* read = button.GetFont();
    ASSERT_NE(read, nullptr);
    // The object read back need not be the one that was set, so the font handles are compared.
    EXPECT_EQ(read->GetSafeHandle(), font.GetSafeHandle());
}

TEST_F(ControlsTest, APopupMenuChoiceReachesTheWindowAsACommand)
{
    // Stands in for the user's click and must be set before the menu is shown. Index 1 is the
    // second entry, 32776.
    m_backend->SetMenuChooser([](const HeadlessBackend::ShownMenu& menu) { return menu.items.at(1).id; });

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 32775, L"隐藏/显示(F10)");
    popup.AppendMenu(MF_STRING, 32776, L"清理缓存");
    popup.AppendMenu(MF_STRING, 32777, L"退出");
    // Detaching hands the handle over to the outer menu; otherwise the local object would destroy
    // a submenu that the outer menu still holds.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"tray"));

    CMenu* sub = menu.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menu.GetSubMenu(0), sub);
    EXPECT_EQ(sub->GetMenuItemCount(), 3u);
    // The outer menu has a single entry, so position 1 is past its end.
    EXPECT_EQ(menu.GetSubMenu(1), nullptr);

    // The call does not ask for the choice as a return value, so it arrives as a command message;
    // the queue is pumped before the check.
    sub->TrackPopupMenu(TPM_RIGHTBUTTON, 300, 200, &owner);
    PumpPending();
    EXPECT_EQ(owner.commands, (std::vector<UINT>{32776}));
    ASSERT_EQ(m_backend->ShownMenus().size(), 1u);
    EXPECT_EQ(m_backend->ShownMenus()[0].point.x, 300);

    // Destroying the menu clears the member, so the handle is kept aside to test that the menu
    // itself is gone.
    HMENU hMenu = menu.m_hMenu;
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_FALSE(::IsMenu(hMenu));
    EXPECT_EQ(menu.m_hMenu, nullptr);
}

}  // namespace
