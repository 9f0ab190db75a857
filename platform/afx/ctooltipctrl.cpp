/*
 * Turns tool registrations and tooltip settings into TTM_ messages for the native control. Create
 * comes first, because the other calls send to the window it makes. AddTool, DelTool and
 * UpdateTipText all build the tool's key in ToolInfo, so a tool is found again when the same
 * window and id are passed.
 */
#include "platform/afx/ctooltipctrl.h"

#include <string>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // The tooltip class has to be registered before CreateEx can name it.
    static const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    return CreateEx(WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, nullptr);
}

TOOLINFOW CToolTipCtrl::ToolInfo(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    HWND hWnd = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
    // A whole-window tool is keyed by its own handle and reports to its parent; a rectangle tool
    // is keyed by the caller's number inside pWnd.
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
    return ti;
}

// The text as the control receives it: callback markers pass unchanged, long texts are cut.
static std::wstring TipText(LPCTSTR lpszText)
{
    // The callback marker is a special pointer value, not readable text, so it is tested before
    // the string is built. The callers put the marker back themselves.
    if (lpszText == nullptr || lpszText == LPSTR_TEXTCALLBACKW)
        return {};
    std::wstring text(lpszText);
    if (text.size() > static_cast<size_t>(CToolTipCtrl::kMaxTipText))
        text.resize(CToolTipCtrl::kMaxTipText);
    return text;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOW ti = ToolInfo(pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    std::wstring text = TipText(lpszText);
    // The control reads the buffer during the synchronous send, so the local string has to live
    // until SendMessage returns.
    ti.lpszText = lpszText == LPSTR_TEXTCALLBACKW ? LPSTR_TEXTCALLBACKW : text.data();
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti = ToolInfo(pWnd, nIDTool);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti = ToolInfo(pWnd, nIDTool);
    std::wstring text = TipText(lpszText);
    ti.lpszText = lpszText == LPSTR_TEXTCALLBACKW ? LPSTR_TEXTCALLBACKW : text.data();
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }

void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }

int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }

void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay); }

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
    // The time travels in the low word, which holds values up to 65535.
    SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}

void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }
