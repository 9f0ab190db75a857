// Message pumping and modal loops.
#include "platform/afx/afx_thread_state.h"
#include "platform/afx/cwinthread.h"
#include "platform/afx/cwnd.h"

// The pre-translation of a thread without a CWinThread, and the base of CWinThread's: the
// message's window and its parents (owners for pop-ups) up to the main window get their
// PreTranslateMessage; a window outside the main window's family lets the main window's
// accelerators have the last word.
static BOOL PreTranslateForMainWindow(CWnd* pMainWnd, MSG* pMsg)
{
    if (pMsg->hwnd == nullptr)
        return FALSE;  // thread messages have no window to translate them
    HWND hWndMain = pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    if (hWndMain != nullptr) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        CWnd* pTop = pWnd != nullptr ? pWnd->GetTopLevelParent() : nullptr;
        if (pTop != nullptr && pTop->m_hWnd != hWndMain)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    if (CWinThread* pThread = AfxGetThread())
        return pThread->PreTranslateMessage(pMsg);
    return PreTranslateForMainWindow(AfxGetMainWnd(), pMsg);
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) { return PreTranslateForMainWindow(AfxGetMainWnd(), pMsg); }

static BOOL PumpInto(MSG& msg)
{
    if (!::GetMessageW(&msg, nullptr, 0, 0))
        return FALSE;
    if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

BOOL CWinThread::PumpMessage() { return PumpInto(m_msgCur); }

// The message the calling thread's pump took last.
static MSG& PumpedMessage()
{
    thread_local MSG msg;
    CWinThread* pThread = AfxGetThread();
    return pThread != nullptr ? pThread->m_msgCur : msg;
}

BOOL AfxPumpMessage()
{
    if (CWinThread* pThread = AfxGetThread())
        return pThread->PumpMessage();
    return PumpInto(PumpedMessage());
}

// The caret blink timer of the system, which says nothing about the user.
constexpr UINT kSysTimer = 0x0118;

// Messages after which idle processing is worth running again: not paint requests, and not
// mouse moves that did not move.
static BOOL IsIdleMessageOnThread(const MSG& msg)
{
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        POINT& last = AfxGetThreadState().ptLastMouseMove;
        if (msg.pt.x == last.x && msg.pt.y == last.y)
            return FALSE;
        last = msg.pt;
        return TRUE;
    }
    return msg.message != WM_PAINT && msg.message != kSysTimer;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) { return IsIdleMessageOnThread(*pMsg); }

int CWnd::RunModalLoop(DWORD dwFlags)
{
    bool idle = true;
    LONG idleCount = 0;
    bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) != 0 && (GetStyle() & WS_VISIBLE) == 0;
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;

    MSG peek{};
    for (;;) {
        // Idle: show the window once the queue is empty, tell the owner, kick the window.
        while (idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = false;
            }
            if ((dwFlags & MLF_NOIDLEMSG) == 0 && hWndParent != nullptr && idleCount == 0)
                ::SendMessageW(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if ((dwFlags & MLF_NOKICKIDLE) != 0 || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
        }
        // Busy: pump everything that is there.
        do {
            if (!AfxPumpMessage()) {
                // WM_QUIT ends this loop and, posted again, the loop around it.
                ::PostQuitMessage(static_cast<int>(PumpedMessage().wParam));
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (!ContinueModal()) {
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return m_nModalResult;
            }
            if (IsIdleMessageOnThread(PumpedMessage())) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if ((m_nFlags & WF_CONTINUEMODAL) != 0) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);  // wakes the loop if it is waiting
    }
}
