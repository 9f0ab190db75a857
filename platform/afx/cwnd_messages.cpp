// CWnd: message-map dispatch, command routing, reflection to controls and default handlers.
#include "platform/afx/cwnd.h"

#include "platform/afx/afx_thread_state.h"

// Finds the handler for each message in the object's message map, and gives a control the chance
// to answer what it sent to its parent. OnWndMsg sends WM_COMMAND through OnCommand and looks up
// other messages by number. Reflection starts in the parent: ReflectLastMsg finds the control's
// object, and ReflectChildNotify searches that object's map under WM_REFLECT_BASE. Reflection and
// Default both rely on the thread's record of the message being handled, so they make sense only
// inside a handler.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        // FALSE leaves *pResult untouched and lets the caller go on to the default processing.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        result = 1;
    } else {
        // Every colour request is served by the one WM_CTLCOLOR entry.
        const UINT key = IsCtlColorMessage(message) ? WM_CTLCOLOR : message;
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry([&](const AFX_MSGMAP_ENTRY& e) {
            // A registered message gets its number at run time, so the entry holds a pointer to it
            // and is compared through that.
            if (e.pnRegisteredMessage != nullptr)
                return *e.pnRegisteredMessage == message;
            return e.nMessage == key && e.nMessage != WM_COMMAND;
        });
        if (entry == nullptr)
            return FALSE;
        AFX_MSGCALL call{message, wParam, lParam, 0, 0};
        // Finding an entry is not enough: a handler call that returns FALSE leaves the message
        // unhandled.
        if (!entry->pfn(this, call))
            return FALSE;
        result = call.result;
    }
    if (pResult != nullptr)
        *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const auto hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        // Without a control, an ID of 0 names no command and is not routed.
        if (nID == 0)
            return FALSE;
        nCode = CN_COMMAND;  // menus (0) and accelerators (1) alike
    } else if (ReflectLastMsg(hWndCtrl)) {
        return TRUE;  // the control handled its own notification
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (IsCtlColorMessage(message)) {
        // The subtraction gives the control type: WM_CTLCOLORSTATIC 0x0138 minus WM_CTLCOLORMSGBOX
        // 0x0132 is 6, CTLCOLOR_STATIC. The struct lives on this stack frame, so a handler must
        // not keep its address.
        AFX_CTLCOLOR ctl{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
        return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
    }
    switch (message) {
    case WM_COMMAND: {
        const UINT nCode = HIWORD(wParam);
        // Only the notification code is matched; the control is itself the receiver, so its ID
        // need not be compared.
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry([&](const AFX_MSGMAP_ENTRY& e) {
            return e.nMessage == WM_REFLECT_BASE + WM_COMMAND && e.nCode == nCode;
        });
        if (entry == nullptr)
            return FALSE;
        AFX_MSGCALL call{WM_REFLECT_BASE + WM_COMMAND, wParam, lParam, LOWORD(wParam), 0};
        if (!entry->pfn(this, call))
            return FALSE;
        if (pResult != nullptr)
            *pResult = 1;
        return TRUE;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& msg = AfxGetThreadState().lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

// Only a permanent object is asked. FALSE for other controls lets the parent carry on with its own
// handling.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd != nullptr && pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // hWndStop gets its own turn before the walk ends; when it is null or not among the ancestors,
    // the walk runs to the top.
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

// TRUE means the system has already translated and dispatched the message, so the caller must not
// dispatch it again.
BOOL CWnd::IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageW(m_hWnd, lpMsg); }

// ---- Default handlers -----------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
// These handlers ignore their parameters because Default resends the recorded message. Passing
// changed values to the base handler therefore does not change what the default processing
// receives.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnHotKey(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    // Once the control handles the request, its result is returned as it is, even if the brush is
    // null.
    if (pWnd != nullptr && pWnd->m_hWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For ODT_MENU, hwndItem holds a menu handle and not a window, so it must not be looked up as
    // a control.
    if (lpDrawItemStruct != nullptr && lpDrawItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}
