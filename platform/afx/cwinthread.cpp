/*
 * Runs a thread's life from creation to self-deletion. AfxBeginThread creates the thread suspended
 * and resumes it; ThreadEntry then records the object in the thread state and runs either the
 * worker function or InitInstance and the message loop. Run alternates between idle work and
 * draining the queue. The thread frees its temporary objects before it calls Delete.
 */
#include "platform/afx/cwinthread.h"

#include "platform/afx/afx_thread_state.h"
#include "platform/afx/cwinapp.h"
#include "platform/afx/cwnd.h"
#include "platform/afx/handle_map.h"
#include "platform/core/process.h"
#include "platform/core/threads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    // Closing the handle does not stop a running thread.
    if (m_hThread != nullptr)
        CloseHandle(m_hThread);
}

CWinThread* AfxGetThread() { return AfxGetThreadState().pCurrentThread; }

CWnd* AfxGetMainWnd()
{
    // A thread without a main window of its own falls back to the application's.
    if (CWinThread* pThread = AfxGetThread(); pThread != nullptr && pThread->GetMainWnd() != nullptr)
        return pThread->GetMainWnd();
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->m_pMainWnd : nullptr;
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0)
        return TRUE;  // one more round once the first idle work is done
    CWnd::DeleteTempMap();
    afx_detail::DeleteGdiTemporaries();
    return FALSE;
}

int CWinThread::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    MSG peek{};
    for (;;) {
        // With an empty queue, the base OnIdle gets 0 and asks for another round, then gets 1,
        // frees the temporaries and returns FALSE. That ends idling until a message restarts it.
        while (idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // PumpMessage blocks when idle work is finished and the queue is empty. Once it returns,
        // waiting messages are drained before idling resumes.
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// Windows priorities as steps above the process's nice value; only lowering the priority is open
// to an ordinary process.
static int NiceStepFor(int nPriority)
{
    // The lowest value is tested first, because -15 would also pass the later tests. The steps are
    // 19 for -15, 10 for -2, 5 for -1 and 0 from normal upwards.
    if (nPriority <= THREAD_PRIORITY_IDLE)
        return 19;
    if (nPriority <= THREAD_PRIORITY_LOWEST)
        return 10;
    if (nPriority <= THREAD_PRIORITY_BELOW_NORMAL)
        return 5;
    return 0;
}

static bool ApplyPriority(int tid, int baseNice, int nPriority)
{
    // The sum is capped at the weakest nice value: a base of 5 with the idle step 19 gives 24,
    // which becomes 19.
    const int nice = std::min(baseNice + NiceStepFor(nPriority), 19);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    m_nPriority = nPriority;
    const int tid = m_nativeThreadId;
    if (tid == 0)
        return TRUE;  // the thread applies it when it starts
    return ApplyPriority(tid, m_nBaseNice, nPriority);
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID parameter)
{
    auto* pThread = static_cast<CWinThread*>(parameter);
    AfxGetThreadState().pCurrentThread = pThread;
    const int tid = static_cast<int>(gettid());
    // The base is stored before the thread id is published, since SetThreadPriority on another
    // thread uses it as soon as the id is not 0.
    pThread->m_nBaseNice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    pThread->m_nativeThreadId = tid;
    if (pThread->m_nPriority != THREAD_PRIORITY_NORMAL)
        ApplyPriority(tid, pThread->m_nBaseNice, pThread->m_nPriority);

    UINT exitCode = 0;
    if (pThread->m_pfnThreadProc != nullptr)
        exitCode = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    else
        exitCode = static_cast<UINT>(pThread->InitInstance() ? pThread->Run() : pThread->ExitInstance());

    CWnd::DeleteTempMap();
    afx_detail::DeleteGdiTemporaries();
    // Delete may free the object, so the thread state lets go of it first and pThread is not used
    // afterwards.
    AfxGetThreadState().pCurrentThread = nullptr;
    pThread->Delete();
    return exitCode;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // An object starts one thread; a second call would overwrite the handle that the destructor
    // has to close.
    if (m_hThread != nullptr)
        return FALSE;
    m_hThread = ::CreateThread(lpSecurityAttrs, nStackSize, &ThreadEntry, this, dwCreateFlags, &m_nThreadID);
    return m_hThread != nullptr;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pfnThreadProc == nullptr)
        return nullptr;
    auto* pThread = new CWinThread(pfnThreadProc, pParam);
    pThread->SetThreadPriority(nPriority);
    // Starting suspended lets the handle and id be stored before the worker can finish and delete
    // the object.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    // A caller that needs the object after the thread ends asks for CREATE_SUSPENDED, clears
    // m_bAutoDelete and then resumes the thread itself.
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        pThread->ResumeThread();
    return pThread;
}
