// CWnd: binding objects to windows, creation, destruction and the window procedure.
#include "platform/afx/cwnd.h"

#include "platform/afx/afx_thread_state.h"
#include "platform/afx/cwinthread.h"
#include "platform/afx/handle_map.h"
#include "platform/core/process.h"

#include <cstdio>
#include <exception>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

AfxThreadState& AfxGetThreadState()
{
    // Each thread has its own state, so the pending creation, the hook and the current message of
    // one thread are not seen by another.
    thread_local AfxThreadState state;
    return state;
}

CWnd::~CWnd()
{
    // The window is destroyed only by its permanent object; a temporary wrapper leaves it alone.
    // Derived parts are already gone here, so messages sent during this destruction reach CWnd's
    // own virtual functions.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

// ---- Handle maps ----------------------------------------------------------------------------

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    // The permanent object wins, so callers get the derived object bound to the handle. A
    // temporary one lasts until DeleteTempMap, so it should not be kept across messages.
    if (CWnd* permanent = afx_detail::LookupPermanent(hWnd))
        return permanent;
    return afx_detail::TemporaryFor(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd != nullptr ? afx_detail::LookupPermanent(hWnd) : nullptr; }

void CWnd::DeleteTempMap() { afx_detail::DeleteTemporaries(); }

BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == nullptr || m_hWnd != nullptr)
        return FALSE;
    // m_hWnd is set after the map accepts the pair, so a refused Attach leaves the object unbound.
    if (!afx_detail::AddPermanent(hWndNew, this))
        return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    // An object that is not the permanent one just forgets the handle and leaves the map entry of
    // the real owner in place.
    if (hWnd != nullptr && afx_detail::LookupPermanent(hWnd) == this)
        afx_detail::RemovePermanent(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

void CWnd::Subclass(HWND hWnd)
{
    // The replaced procedure is kept as the one to call for unhandled messages. Keeping AfxWndProc
    // itself there would make DefWindowProc call back into it without end.
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Windows of the library's own class already run AfxWndProc; their default is the system's.
    m_pfnSuper = previous == &AfxWndProc || previous == nullptr ? &::DefWindowProcW : previous;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    // The object is bound before the procedure is swapped, so PreSubclassWindow can use m_hWnd and
    // the first message through AfxWndProc finds its object.
    PreSubclassWindow();
    Subclass(hWnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr)
        return FALSE;
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The old procedure goes back while m_hWnd is still known. An object bound by Attach alone has
    // no saved procedure and leaves the window's procedure unchanged.
    if (m_pfnSuper != nullptr)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

void CWnd::HookCreatedWindow(HWND hWnd)
{
    Attach(hWnd);
    PreSubclassWindow();
    Subclass(hWnd);
}

// ---- Creation -------------------------------------------------------------------------------

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AfxThreadState& state = AfxGetThreadState();
    if (code == HCBT_CREATEWND && state.pWndInit != nullptr) {
        CWnd* pWnd = state.pWndInit;
        // The pending object is cleared before binding, so a window created from inside
        // HookCreatedWindow is not bound to the same object.
        state.pWndInit = nullptr;
        pWnd->HookCreatedWindow(reinterpret_cast<HWND>(wParam));
    }
    return ::CallNextHookEx(state.hHookCbt, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    AfxThreadState& state = AfxGetThreadState();
    // A creation nested in a WM_CREATE handler normally finds the hook gone or reuses it. The
    // outer object is already bound by then, so the inner call may overwrite pWndInit.
    if (state.hHookCbt == nullptr)
        state.hHookCbt = ::SetWindowsHookExW(WH_CBT, &AfxCbtFilterHook, nullptr, GetCurrentThreadId());
    state.pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    AfxThreadState& state = AfxGetThreadState();
    if (state.hHookCbt != nullptr) {
        ::UnhookWindowsHookEx(state.hHookCbt);
        state.hHookCbt = nullptr;
    }
    // Binding clears pWndInit, so a value still present means that neither the hook nor AfxWndProc
    // saw a window for this object.
    if (state.pWndInit != nullptr) {
        state.pWndInit = nullptr;
        return FALSE;  // no window was created for the object
    }
    return TRUE;
}

LPCWSTR AfxRegisterWndClass()
{
    // The static initialiser registers the class once, on first use, even when several threads
    // arrive together.
    static const wchar_t* const name = [] {
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"AfxWnd";
        ::RegisterClassW(&wc);
        return L"AfxWnd";
    }();
    return name;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass();
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // For a child window the menu argument carries the control id. The rectangle becomes a
    // position and a size: left 10 and right 110 give x 10 and width 100.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCTW cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = GetModuleHandleW(nullptr);
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may change any field of cs, and the creation below uses the changed values.
    // On refusal PostNcDestroy gives a self-deleting class its chance to clean up, so no member is
    // touched after it.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();  // creation failed before the window existed
    // The null test comes first because a failed creation may already have deleted this object
    // through PostNcDestroy; m_hWnd is then not read. The comparison also requires the object to
    // be bound to the window just created.
    return hWnd != nullptr && hWnd == m_hWnd;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    HWND hWnd = m_hWnd;
    // A window that runs our procedure unbinds its object in WM_NCDESTROY, and the object may
    // delete itself there; any other binding is undone here.
    const bool unbindsItself = FromHandlePermanent(hWnd) == this &&
                               reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &AfxWndProc;
    BOOL result = ::DestroyWindow(hWnd);
    // The flag was worked out before the destruction, and testing it first avoids reading m_hWnd
    // from an object that may have deleted itself.
    if (!unbindsItself && m_hWnd == hWnd)
        Detach();
    return result;
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy()
{
    if (CWinThread* pThread = AfxGetThread(); pThread != nullptr && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);  // the thread's main window is gone: its message loop ends
    }
    // The previous procedure handles the message while the object is still bound, because
    // DefWindowProc needs both m_hWnd and m_pfnSuper.
    Default();
    // If someone else has subclassed the window since, their procedure is on top and stays there.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc && m_pfnSuper != nullptr)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    // This comes last, since an override may delete the object.
    PostNcDestroy();
}

// ---- Window procedure -----------------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr) {
        // A window of the library's class whose creation the hook did not see.
        AfxThreadState& state = AfxGetThreadState();
        // With no object waiting, the window belongs to nobody here and gets the system's default
        // handling.
        if (state.pWndInit == nullptr)
            return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
        pWnd = state.pWndInit;
        state.pWndInit = nullptr;
        pWnd->HookCreatedWindow(hWnd);
    }
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// A dialog that did not move while it initialised, is not a child and was hidden before and
// after is centred over its owner: dialogs place themselves only when they want to.
static void CenterAfterInitDialog(HWND hWnd, const RECT& before, DWORD styleBefore)
{
    // The handler may have ended the dialog, so the handle is checked before its style and
    // position are read.
    if (!::IsWindow(hWnd) || (styleBefore & WS_VISIBLE) != 0)
        return;
    const auto style = static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE));
    if ((style & (WS_VISIBLE | WS_CHILD)) != 0)
        return;
    RECT after{};
    ::GetWindowRect(hWnd, &after);
    // Only the top left corner is compared, so a dialog that merely changed its size is still
    // centred.
    if (after.left != before.left || after.top != before.top)
        return;
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
        pWnd->CenterWindow();
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AfxThreadState& state = AfxGetThreadState();
    // A handler can send further messages on this thread, and each one replaces lastSentMsg.
    // Restoring the saved value lets the outer handler call Default afterwards and still get its
    // own message: after a WM_SIZE handler sends WM_SETTEXT, Default passes on WM_SIZE.
    const MSG saved = state.lastSentMsg;
    state.lastSentMsg = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};

    RECT rectBefore{};
    DWORD styleBefore = 0;
    if (nMsg == WM_INITDIALOG) {
        ::GetWindowRect(hWnd, &rectBefore);
        styleBefore = static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE));
    }

    LRESULT result = 0;
    // Exceptions stop here instead of unwinding through the window system that called the
    // procedure. A failed WM_CREATE answers -1, which makes the creation fail; other messages
    // answer 0.
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvane: message 0x%04X: handler failed: %s\n", nMsg, e.what());
        result = nMsg == WM_CREATE ? -1 : 0;
    } catch (...) {
        std::fprintf(stderr, "morvane: message 0x%04X: handler failed with an unknown exception\n", nMsg);
        result = nMsg == WM_CREATE ? -1 : 0;
    }

    // The handle is used here rather than pWnd, because the object may have been deleted while it
    // handled the message.
    if (nMsg == WM_INITDIALOG)
        CenterAfterInitDialog(hWnd, rectBefore, styleBefore);
    state.lastSentMsg = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // OnWndMsg gets the first chance and supplies the result when it handles the message;
    // otherwise the default procedure decides.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed control keeps its native behaviour through the saved procedure; an object
    // without one goes straight to the system default.
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // The message goes on with the parameters it arrived with, even if the handler changed its own
    // copies. It must be called while a message is being handled, when lastSentMsg describes that
    // message.
    const MSG& msg = AfxGetThreadState().lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}
