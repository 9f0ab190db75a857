/*
 * Runs dialogs on top of the system's dialog manager. The modal and modeless paths meet in
 * CreateFromTemplate, which hooks the window creation so that the new window is tied to its object
 * by the time WM_INITDIALOG reaches AfxDlgProc, and through it OnInitDialog. DoModal and EndDialog
 * work together through m_nFlags and m_nModalResult: the first raises the modal flag and waits in
 * the loop, the second ends that loop with a result. The template comes from memory when
 * m_lpDialogTemplate is set, otherwise from the resource that m_lpszTemplateName names.
 */
#include "platform/afx/cdialog.h"

#include "platform/afx/afx_thread_state.h"
#include "platform/afx/cdataexchange.h"
#include "platform/afx/cwinapp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    // A resource number travels inside the pointer value itself, so there are no characters to
    // copy and the pointer is kept as it is. A real name is copied, which lets the caller's buffer
    // go away before the window is created.
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
    } else {
        m_strTemplateName = lpszTemplateName;
        // This points into the buffer of m_strTemplateName, so it has to be set again whenever
        // that string is assigned.
        m_lpszTemplateName = m_strTemplateName;
    }
}

CDialog::~CDialog()
{
    // The derived part of the object is already gone here, so virtual calls made while the window
    // is destroyed reach CDialog's versions at the lowest.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // The lookup covers permanently attached windows, so the object must already be bound to hWnd.
    // If no CDialog is found, TRUE lets the dialog manager set the default focus.
    CDialog* pDialog = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    return pDialog != nullptr ? pDialog->OnInitDialog() : TRUE;
}

BOOL CDialog::CreateFromTemplate(HWND hWndOwner)
{
    // The hook must be in place before the create call, because WM_INITDIALOG is sent while that
    // call is still running, and it is removed as soon as the call returns.
    AfxHookWindowCreate(this);
    HWND hWnd = m_lpDialogTemplate != nullptr
                    ? ::CreateDialogIndirectParamW(AfxGetResourceHandle(), m_lpDialogTemplate, hWndOwner, &AfxDlgProc, 0)
                    : ::CreateDialogParamW(AfxGetResourceHandle(), m_lpszTemplateName, hWndOwner, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd != nullptr && m_hWnd != hWnd) {
        ::DestroyWindow(hWnd);  // a window the object never got
        hWnd = nullptr;
    }
    return hWnd != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (m_hWnd != nullptr)
        return FALSE;
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
        // A help number set earlier, for instance by the constructor, is kept.
        if (m_nIDHelp == 0)
            m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    } else {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
    // CreateFromTemplate prefers a template in memory, so one left from an earlier call would win
    // over the name given here.
    m_lpDialogTemplate = nullptr;
    return CreateModeless(pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd)
{
    if (m_hWnd != nullptr || lpDialogTemplate == nullptr)
        return FALSE;
    m_lpDialogTemplate = lpDialogTemplate;
    return CreateModeless(pParentWnd);
}

BOOL CDialog::CreateModeless(CWnd* pParentWnd)
{
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    // With the flag down, EndDialog merely stores its result instead of ending a modal loop.
    m_nFlags &= ~WF_CONTINUEMODAL;
    return CreateFromTemplate(pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd)
{
    if (lpDialogTemplate == nullptr)
        return FALSE;
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::ModalOwner() const
{
    // A parent object without a window counts as no parent, and the main window is tried instead.
    const bool parentGiven = m_pParentWnd != nullptr && m_pParentWnd->m_hWnd != nullptr;
    HWND hWnd = parentGiven ? m_pParentWnd->m_hWnd : nullptr;
    if (!parentGiven) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain != nullptr && pMain != this ? pMain->m_hWnd : nullptr;
    }
    // A child cannot own a window: its top-level parent does.
    while (hWnd != nullptr && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        hWnd = ::GetParent(hWnd);
    // A pop-up of the main window may be the one in use, so it becomes the owner. A parent given
    // by the caller is not replaced this way.
    if (!parentGiven && hWnd != nullptr)
        hWnd = ::GetLastActivePopup(hWnd);
    return hWnd;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd != nullptr)
        return -1;
    HWND hWndOwner = ModalOwner();
    bool enableOwner = false;
    // An owner that is already disabled stays out of this: enableOwner remains false, so the end
    // of a nested run does not enable a window that an outer run had disabled.
    if (hWndOwner != nullptr && hWndOwner != ::GetDesktopWindow() && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        enableOwner = true;
    }

    // This is the answer if the window cannot be created.
    m_nModalResult = -1;
    // Raised before the creation, because OnInitDialog runs inside CreateFromTemplate and may
    // already call EndDialog, which looks at this flag.
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateFromTemplate(hWndOwner)) {
        // EndDialog during OnInitDialog skips the loop.
        if ((m_nFlags & WF_CONTINUEMODAL) != 0) {
            // The loop shows the window once the message queue is idle, so a template without
            // WS_VISIBLE still appears. DS_NOIDLEMSG in the style stops the idle messages to the
            // owner.
            DWORD flags = MLF_SHOWONIDLE;
            if ((GetStyle() & DS_NOIDLEMSG) != 0)
                flags |= MLF_NOIDLEMSG;
            RunModalLoop(flags);
        }
        // The window is hidden but kept, since it has to exist until the owner is enabled again
        // below.
        if (m_hWnd != nullptr)
            SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);

    // The owner is enabled again before this window goes, so that it takes the activation.
    if (enableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    // Activation is handed over only if this dialog still holds it, so a window the user has
    // switched to meanwhile keeps it.
    if (hWndOwner != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndOwner);
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // Either flag means a modal run is starting or under way. The system's EndDialog below then
    // hides the window; destroying it is left to DoModal or, for a modeless dialog, to its user.
    if ((m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) != 0)
        EndModalLoop(nResult);
    else
        m_nModalResult = nResult;
    if (m_hWnd != nullptr)
        ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    // A failed exchange closes the dialog at once, and a modal run then returns -1.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    // One exchange object serves both directions: FALSE fills the controls from the members, TRUE
    // reads them back. A Failure thrown anywhere in DoDataExchange ends the exchange there, and
    // members transferred before it keep their new values.
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchange::Failure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    // When validation fails the dialog stays open for the user to correct the input.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const
{
    // The message is used rather than SetFocus so that the dialog manager also updates the default
    // button and the selection in edit controls.
    HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE);
    if (next != nullptr)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

void CDialog::PrevDlgCtrl() const
{
    HWND previous = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE);
    if (previous != nullptr)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(previous), TRUE);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    const UINT message = pMsg->message;
    // Other messages, such as timers and paints, skip IsDialogMessage and are dispatched normally.
    const bool keyboard = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    const bool mouse = message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
    if (!keyboard && !mouse)
        return FALSE;
    return IsDialogMessage(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The dialog's own handlers come first; the thread object is asked only about plain commands
    // they left unhandled.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // System commands (0xF000 and up) are the window's own business.
    if (nCode != CN_COMMAND || nID >= 0xF000)
        return FALSE;
    CWinThread* pThread = AfxGetThread();
    return pThread != nullptr && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
