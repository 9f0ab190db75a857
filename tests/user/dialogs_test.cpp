// The dialog manager: templates, the close request becoming the cancel command, modal loops,
// and keyboard navigation.
#include "message_sequence.h"
#include "user_test_support.h"

#include <cstring>

namespace {

// Builds a binary DLGTEMPLATE in memory (UTF-16 strings, items DWORD-aligned).
class TemplateBuilder {
public:
    // Writes the header in the order the dialog manager reads it, ending in an 8-point font.
    // DS_SETFONT is forced on because the size and face name after the caption are read only when
    // that style bit is set.
    TemplateBuilder(DWORD style, short cx, short cy, const char16_t* caption)
    {
        Dword(style | DS_SETFONT);
        Dword(0);
        m_countAt = m_bytes.size();
        Word(0);
        Word(10);
        Word(10);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // default class
        String(caption);
        Word(8);
        String(u"MS Shell Dlg");
    }
    // Appends one item and rewrites the count in the header at once, so the template is complete
    // after each call and calls can be chained.
    TemplateBuilder& Control(WORD id, WORD classAtom, DWORD style, short x, short y, short cx, short cy,
                             const char16_t* text)
    {
        // An item must start on a DWORD boundary, and the strings before it may end off one. After
        // the OK button of OkCancelDialog the buffer holds 90 bytes, so Cancel starts at 92.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        // 0xFFFF says that a predefined class atom follows instead of a class name.
        Word(0xFFFF);
        Word(classAtom);
        String(text);
        Word(0);
        ++m_count;
        std::memcpy(m_bytes.data() + m_countAt, &m_count, 2);
        return *this;
    }
    // Points into the builder's own buffer: the builder must outlive its use, and a later Control
    // call may move the bytes.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }

private:
    void Word(WORD w)
    {
        m_bytes.push_back(static_cast<char>(w & 0xFF));
        m_bytes.push_back(static_cast<char>(w >> 8));
    }
    void Dword(DWORD d)
    {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void String(const char16_t* s)
    {
        for (; *s; ++s)
            Word(static_cast<WORD>(*s));
        Word(0);
    }
    std::vector<char> m_bytes;
    size_t m_countAt = 0;
    WORD m_count = 0;
};

constexpr WORD kButton = 0x80;
constexpr WORD kStatic = 0x82;

// OK is the first tab stop and the default button, so it starts with the focus; the static text
// has no WS_TABSTOP and is skipped. Tests that need the modeless dialog on screen pass WS_VISIBLE.
TemplateBuilder OkCancelDialog(DWORD extraStyle = 0)
{
    TemplateBuilder t(WS_POPUP | WS_SYSMENU | extraStyle, 160, 80, u"关闭提示");
    t.Control(IDOK, kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 50, 50, 14, u"OK")
        .Control(IDCANCEL, kButton, BS_PUSHBUTTON | WS_TABSTOP, 70, 50, 50, 14, u"Cancel")
        .Control(1001, kStatic, SS_LEFT, 10, 10, 100, 20, u"是否退出？");
    return t;
}

struct DialogLog {
    std::vector<UINT> commands;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> extra;
};
// Global because a dialog procedure is a plain function and cannot carry captured state.
DialogLog g_dialog;

// Logs the command id, then lets `extra` decide the answer if it is set. Otherwise WM_INITDIALOG
// gets TRUE, which leaves the first focus to the dialog manager, and other messages get FALSE, so
// IDCANCEL is noted but closes nothing.
INT_PTR CALLBACK LoggingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_dialog.commands.push_back(LOWORD(wParam));
    if (g_dialog.extra)
        return g_dialog.extra(hwnd, message, wParam, lParam);
    return message == WM_INITDIALOG;
}

class DialogTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Drops the previous test's `extra`, which may refer to locals that are gone.
        g_dialog = DialogLog{};
    }
};

}  // namespace

TEST_F(DialogTest, TemplateMakesTheDialogAndItsControls)
{
    auto t = OkCancelDialog();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, LoggingDialogProc, 0);
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(IsWindowVisible(dlg));
    wchar_t text[32];
    GetWindowTextW(dlg, text, 32);
    EXPECT_STREQ(text, L"关闭提示");
    HWND ok = GetDlgItem(dlg, IDOK);
    ASSERT_TRUE(ok);
    GetWindowTextW(ok, text, 32);
    EXPECT_STREQ(text, L"OK");
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    RECT units{0, 0, 4, 8};
    MapDialogRect(dlg, &units);
    EXPECT_EQ(units.right, 6) << "8-point font: 6 pixels per 4 horizontal units";
    EXPECT_EQ(units.bottom, 13);
    RECT client{};
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 160 * 6 / 4);
    EXPECT_EQ(HIWORD(SendMessageW(dlg, DM_GETDEFID, 0, 0)), DC_HASDEFID);
}

TEST_F(DialogTest, CloseRequestBecomesCancelAndADoNothingCancelKeepsItOpen)
{
    auto t = OkCancelDialog(WS_VISIBLE);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, LoggingDialogProc, 0);
    ASSERT_TRUE(IsWindowVisible(dlg));
    screen->RequestClose(dlg);
    Pump();
    // The default handling turned the close into the command; as the procedure calls neither
    // EndDialog nor DestroyWindow, the window stays.
    EXPECT_EQ(g_dialog.commands, std::vector<UINT>{IDCANCEL});
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_TRUE(IsWindowVisible(dlg));
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndEndDialogTwiceIsHarmless)
{
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    bool ownerDisabledInside = false, ownerInactiveInside = false;
    g_dialog.extra = [&](HWND dlg, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // Posted so that the checks run from the modal loop, with the owner disabled and the
            // dialog active, rather than during creation.
            PostMessageW(dlg, WM_USER, 0, 0);
            return TRUE;
        }
        if (m == WM_USER) {
            ownerDisabledInside = !IsWindowEnabled(owner);
            ownerInactiveInside = GetActiveWindow() == dlg;
            EndDialog(dlg, 5);
            EndDialog(dlg, 5);
            return TRUE;
        }
        (void)wp;
        return FALSE;
    };
    auto t = OkCancelDialog();
    INT_PTR result = DialogBoxIndirectParamW(nullptr, t.Get(), owner, LoggingDialogProc, 0);
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(ownerInactiveInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner) << "activation goes back to the owner";
    EXPECT_GE(rec.Count(owner, WM_ACTIVATE), 2);
}

TEST_F(DialogTest, ClickOnTheDisabledOwnerBringsTheModalDialogForward)
{
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
    HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, 900, 0, 100, 100);
    g_dialog.extra = [&](HWND dlg, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            PostMessageW(dlg, WM_USER, 0, 0);
            return TRUE;
        }
        if (m == WM_USER) {
            // Takes the activation away from the dialog, or the check below would hold without the
            // click.
            SetActiveWindow(other);
            screen->Click(700, 500);  // on the owner, outside the dialog
            MSG msg;
            // This handler itself runs inside the modal loop's dispatch, so it has to pump the
            // click through before it can check the outcome.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            EXPECT_EQ(GetActiveWindow(), dlg);
            EXPECT_EQ(rec.Count(owner, WM_LBUTTONDOWN), 0) << "a disabled window gets no clicks";
            EndDialog(dlg, IDOK);
        }
        return FALSE;
    };
    auto t = OkCancelDialog();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), owner, LoggingDialogProc, 0), IDOK);
    EXPECT_GE(screen->BeepCount(), 1);
}

// The dialog keys as a modeless dialog's loop sees them (IsDialogMessageW first): which window
// hears what, sent or from the queue. Window 0 is the dialog, 1 its OK button (the focus and the
// default button), 2 its Cancel button; painting is left out.
struct KeyCase {
    const char* name;
    UINT key;
    // A function and not a table, since the button handles in lParam and wParam exist only once
    // the dialog is made.
    std::vector<ExpectedMessage> (*expected)(HWND ok, HWND cancel);
    UINT focusAfter;
};

// The focused button is first asked whether it wants the key. WM_KEYDOWN is absent from the table
// because IsDialogMessageW consumes it, while the release is dispatched as usual.
std::vector<ExpectedMessage> EnterSequence(HWND ok, HWND)
{
    return {
        {1, WM_GETDLGCODE, kSent | kWParam, VK_RETURN},
        {1, WM_GETDLGCODE, kSent | kOptional},
        {0, WM_COMMAND, kSent | kWParam | kLParam, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok)},
        {1, WM_KEYUP, kPosted | kWParam, VK_RETURN},
    };
}

std::vector<ExpectedMessage> EscapeSequence(HWND, HWND cancel)
{
    return {
        {1, WM_GETDLGCODE, kSent | kWParam, VK_ESCAPE},
        {0, WM_COMMAND, kSent | kWParam | kLParam, MAKEWPARAM(IDCANCEL, BN_CLICKED),
         reinterpret_cast<LPARAM>(cancel)},
        {1, WM_KEYUP, kPosted | kWParam, VK_ESCAPE},
    };
}

// The focus messages name each other's window: WM_KILLFOCUS carries the one gaining the focus,
// WM_SETFOCUS the one losing it. The release already goes to Cancel.
std::vector<ExpectedMessage> TabSequence(HWND ok, HWND cancel)
{
    return {
        {1, WM_GETDLGCODE, kSent | kWParam, VK_TAB},
        {1, WM_KILLFOCUS, kSent | kWParam, reinterpret_cast<WPARAM>(cancel)},
        {2, WM_SETFOCUS, kSent | kWParam, reinterpret_cast<WPARAM>(ok)},
        {2, WM_KEYUP, kPosted | kWParam, VK_TAB},
    };
}

class DialogKeys : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, IsDialogMessageTurnsKeysIntoCommandsAndFocusMoves)
{
    auto t = OkCancelDialog(WS_VISIBLE);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, LoggingDialogProc, 0);
    ASSERT_TRUE(dlg);
    HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
    rec.Watch(dlg);
    rec.Watch(ok);
    rec.Watch(cancel);
    // Creation and activation messages are drained and cleared, leaving just the key's own traffic
    // to compare.
    Pump(dlg);
    rec.Clear();
    screen->PressKey(GetParam().key);
    Pump(dlg);
    EXPECT_EQ(CompareSequence(rec, {dlg, ok, cancel}, GetParam().expected(ok, cancel),
                              {WM_CTLCOLORBTN, WM_GETTEXT, WM_GETFONT, WM_PAINT, WM_ERASEBKGND}),
              "");
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, GetParam().focusAfter));
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{"Enter", VK_RETURN, EnterSequence, IDOK},
                                           KeyCase{"Escape", VK_ESCAPE, EscapeSequence, IDOK},
                                           KeyCase{"Tab", VK_TAB, TabSequence, IDCANCEL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, TabMovesTheFocusThroughTabStops)
{
    auto t = OkCancelDialog(WS_VISIBLE);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, LoggingDialogProc, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDOK), FALSE), GetDlgItem(dlg, IDCANCEL));
    // The search wraps: from Cancel it passes the static text and returns to OK.
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDCANCEL), FALSE), GetDlgItem(dlg, IDOK));
    screen->PressKey(VK_TAB);
    MSG msg;
    // IsDialogMessageW dispatches what it handles itself, so a DispatchMessageW here would deliver
    // those messages twice.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        IsDialogMessageW(dlg, &msg);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
}

// The modal loop takes WM_QUIT off the queue, ends, and must post it again; otherwise GetMessageW
// below would wait with nothing to return. The exit code 3 has to survive the trip.
TEST_F(DialogTest, QuitDuringAModalLoopEndsItAndReachesTheOuterLoop)
{
    g_dialog.extra = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            PostQuitMessage(3);
        return m == WM_INITDIALOG;
    };
    auto t = OkCancelDialog();
    DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, LoggingDialogProc, 0);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
}

