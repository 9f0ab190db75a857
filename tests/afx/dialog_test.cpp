// Dialogs: modal runs and their results, the disabled owner, control binding through data
// exchange, the dialog manager's OK and cancel commands, and modeless creation.
#include "afx_test_support.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// No template in these tests has a control of this number, so binding it must fail.
constexpr WORD kMissingControl = 77;

// A button with a private message of its own, used to prove that messages sent to the control's
// window reach the bound object.
class CProbeButton : public CButton {
public:
    int paints = 0;

protected:
    // A plain button would not give this answer: 5 comes back as 1005.
    afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 1000; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeButton, CButton)
    ON_MESSAGE(WM_APP + 20, &CProbeButton::OnProbe)
END_MESSAGE_MAP()

// A dialog whose steps run inside its own modal loop, one each time the loop goes idle (the
// dialog is shown by then).
class CScriptedDialog : public CDialog {
public:
    using Step = std::function<void(CScriptedDialog&)>;

    CScriptedDialog(const DialogTemplate& dialogTemplate, CWnd* pParent)
    {
        InitModalIndirect(dialogTemplate.Get(), pParent);
    }

    // Filled before the run starts; the steps run in order, each at most once.
    std::vector<Step> steps;
    size_t nextStep = 0;
    // Makes the data exchange ask for a control the template lacks.
    bool bindMissingControl = false;
    bool cancelDoesNothing = false;
    int okCalls = 0;
    int cancelCalls = 0;
    CProbeButton m_btnOk;
    CProbeButton m_btnCancel;
    CProbeButton m_btnMissing;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        // Binds the member to the template's control, so the button objects have windows only once
        // the exchange has run.
        DDX_Control(pDX, IDOK, m_btnOk);
        DDX_Control(pDX, IDCANCEL, m_btnCancel);
        if (bindMissingControl)
            DDX_Control(pDX, kMissingControl, m_btnMissing);
    }
    void OnOK() override
    {
        ++okCalls;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        // Counted before the switch is looked at, so an ignored cancel still shows in the count.
        ++cancelCalls;
        if (!cancelDoesNothing)
            CDialog::OnCancel();
    }
    // Answers whether more idle turns are wanted: yes while steps remain.
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        // The index advances before the step's body runs, so a nested idle turn would take the
        // next step and not repeat this one.
        if (nextStep < steps.size())
            steps[nextStep++](*this);
        // With two steps, the first turn answers 1 and the second answers 0, after which no
        // further idle turn is requested.
        return nextStep < steps.size();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedDialog, CDialog)
    ON_MESSAGE(WM_KICKIDLE, &CScriptedDialog::OnKickIdle)
END_MESSAGE_MAP()

DialogTemplate TwoButtonTemplate(DWORD style = WS_POPUP | WS_SYSMENU)
{
    // Sizes are in dialog units. The style leaves out WS_VISIBLE, so showing the dialog is up to
    // the modal run or the test.
    DialogTemplate t(style, 160, 80, L"scripted");
    t.AddButton(IDOK, BS_DEFPUSHBUTTON, 10, 50, 50, 14, L"OK");
    t.AddButton(IDCANCEL, BS_PUSHBUTTON, 70, 50, 50, 14, L"Cancel");
    return t;
}

class DialogTest : public AfxTest {
protected:
    void SetUp() override
    {
        AfxTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    }
    CWnd owner;
    // A member outlives the dialogs, which are local to the test bodies and are given a pointer
    // into this template.
    DialogTemplate dialogTemplate = TwoButtonTemplate();
};

TEST_F(DialogTest, ModalRunDisablesTheOwnerAndReturnsTheEndDialogResult)
{
    CScriptedDialog dialog(dialogTemplate, &owner);
    // Both flags start with the value the test rejects, so a step that never ran cannot pass
    // unnoticed.
    bool ownerEnabledDuringRun = true;
    bool visibleDuringRun = false;
    dialog.steps = {
        [&](CScriptedDialog& d) {
            ownerEnabledDuringRun = owner.IsWindowEnabled();
            visibleDuringRun = d.IsWindowVisible();
            d.EndDialog(42);
        },
    };
    // 42 is not the number of either button, so it can only come from the step's EndDialog.
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_FALSE(ownerEnabledDuringRun);
    EXPECT_TRUE(visibleDuringRun);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_btnOk.m_hWnd, nullptr);  // the controls went with the dialog
}

TEST_F(DialogTest, TheDialogManagersCommandsEndTheRun)
{
    struct Case {
        const char* name;
        std::function<void(CScriptedDialog&)> action;
        INT_PTR result;
    };
    // Four ways to end a dialog without calling EndDialog directly; the last two have no button
    // behind them and must still end as a cancel.
    const Case cases[] = {
        {"OK button", [](CScriptedDialog& d) { d.m_btnOk.SendMessage(BM_CLICK); }, IDOK},
        {"cancel button", [](CScriptedDialog& d) { d.m_btnCancel.SendMessage(BM_CLICK); }, IDCANCEL},
        {"close request", [](CScriptedDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }, IDCANCEL},
        {"WM_CLOSE", [](CScriptedDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        // A dialog's steps and counters are used up by one run, so each case gets a new one.
        CScriptedDialog dialog(dialogTemplate, &owner);
        dialog.steps = {c.action};
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
    }
}

TEST_F(DialogTest, ACloseRequestLeavesADialogOpenWhoseCancelDoesNothing)
{
    // The first step asks to close and the overridden cancel ignores it; the second runs on a
    // later idle turn, finds the dialog still open and ends it.
    CScriptedDialog dialog(dialogTemplate, &owner);
    dialog.cancelDoesNothing = true;
    bool stillOpen = false;
    dialog.steps = {
        [](CScriptedDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); },
        [&](CScriptedDialog& d) {
            // ContinueModal also catches an end that was requested but not yet carried out, which
            // the window's state alone might not show.
            stillOpen = ::IsWindow(d.m_hWnd) && d.IsWindowVisible() && d.ContinueModal();
            d.EndDialog(7);
        },
    };
    // Only the second step gives 7; a cancel that went through would have returned IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_EQ(dialog.cancelCalls, 1);
    EXPECT_TRUE(stillOpen);
}

TEST_F(DialogTest, DataExchangeSubclassesTheTemplatesControls)
{
    CScriptedDialog dialog(dialogTemplate, &owner);
    dialog.steps = {[](CScriptedDialog& d) {
        for (CProbeButton* button : {&d.m_btnOk, &d.m_btnCancel}) {
            EXPECT_NE(button->m_hWnd, nullptr);
            // The lookup goes by the control's number in the template, which shows that each
            // member got its own button and not the other's.
            EXPECT_EQ(button->m_hWnd, ::GetDlgItem(d.m_hWnd, button == &d.m_btnOk ? IDOK : IDCANCEL));
            EXPECT_EQ(CWnd::FromHandlePermanent(button->m_hWnd), button);
            EXPECT_EQ(::SendMessageW(button->m_hWnd, WM_APP + 20, 5, 0), 1005);
        }
        // A second exchange keeps the binding.
        HWND bound = d.m_btnOk.m_hWnd;
        // Runs DoDataExchange again on controls that are already bound; the handle must stay the
        // same.
        EXPECT_TRUE(d.UpdateData(FALSE));
        EXPECT_EQ(d.m_btnOk.m_hWnd, bound);
        d.EndDialog(1);
    }};
    EXPECT_EQ(dialog.DoModal(), 1);
}

TEST_F(DialogTest, AFailedExchangeEndsTheRunAtOnce)
{
    CScriptedDialog dialog(dialogTemplate, &owner);
    dialog.bindMissingControl = true;
    // This step would end the run with 1. A result of -1 with the step index still 0 shows that
    // the loop never reached an idle turn.
    dialog.steps = {[](CScriptedDialog& d) { d.EndDialog(1); }};
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.nextStep, 0u);
    // The owner must not stay disabled after a run that failed to start.
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, AHiddenDialogIsCentredOverItsOwnerUnlessItPlacedItself)
{
    // The last two values are width and height, so the owner's centre is 100 + 600 / 2 = 400
    // across and 100 + 400 / 2 = 300 down, the point expected below.
    owner.MoveWindow(100, 100, 600, 400);
    CScriptedDialog dialog(dialogTemplate, &owner);
    CRect placed;
    dialog.steps = {[&](CScriptedDialog& d) {
        // Read inside the run, because the window no longer exists once DoModal returns.
        d.GetWindowRect(&placed);
        d.EndDialog(1);
    }};
    dialog.DoModal();
    EXPECT_EQ(placed.CenterPoint().x, 400);
    EXPECT_EQ(placed.CenterPoint().y, 300);
}

TEST_F(DialogTest, EnterAndEscapeGoThroughTheDialogManager)
{
    struct Case {
        UINT key;
        INT_PTR result;
    };
    for (const Case& c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
        CScriptedDialog dialog(dialogTemplate, &owner);
        // The step only presses the key; the result must come from the dialog manager turning it
        // into a command.
        dialog.steps = {[&](CScriptedDialog&) { m_backend->PressKey(c.key); }};
        EXPECT_EQ(dialog.DoModal(), c.result) << "key " << c.key;
    }
}

TEST_F(DialogTest, AModelessDialogIsOwnedByItsParentAndEndDialogHidesIt)
{
    CScriptedDialog dialog(dialogTemplate, nullptr);
    // Creation returns at once and runs no loop of its own, so the owner stays enabled, unlike
    // during a modal run.
    ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get(), &owner));
    EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_OWNER), owner.m_hWnd);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_NE(dialog.m_btnOk.m_hWnd, nullptr);
    // Shown first, so that being hidden at the end is a real change.
    dialog.ShowWindow(SW_SHOW);
    // The cancel reaches EndDialog in the base class. With no modal loop to finish, the window is
    // hidden but not destroyed.
    dialog.m_btnCancel.SendMessage(BM_CLICK);
    PumpPending();
    EXPECT_EQ(dialog.cancelCalls, 1);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(DialogTest, QuitDuringAModalRunEndsItAndReachesTheOuterLoop)
{
    CScriptedDialog dialog(dialogTemplate, &owner);
    dialog.steps = {[](CScriptedDialog&) { ::PostQuitMessage(3); }};
    // The quit message breaks the loop without any EndDialog, hence -1 and not a button's number.
    EXPECT_EQ(dialog.DoModal(), -1);
    MSG msg;
    // The modal loop has to leave the quit message in the queue for the loop outside it; had it
    // been swallowed, there would be nothing to take here.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
