// A thread of the class library. The application object is the user-interface thread's
// CWinThread; AfxBeginThread creates worker threads that run one function and end.
#pragma once

#include "platform/afx/ccmdtarget.h"
#include "platform/user/winuser.h"

#include <atomic>

class CWnd;

using AFX_THREADPROC = UINT (*)(LPVOID pParam);

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_TIME_CRITICAL 15

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread() = default;
    // A worker thread object; CreateThread starts it.
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    // The window whose end ends the thread's message loop.
    CWnd* m_pMainWnd = nullptr;
    // The object deletes itself when its thread ends.
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // The message being processed by Run and PumpMessage.
    MSG m_msgCur{};

    operator HANDLE() const { return m_hThread; }

    // Starts the thread (CREATE_SUSPENDED holds it until ResumeThread).
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    // Below-normal values lower the thread's scheduling priority (at once, or when it starts);
    // raising it needs rights the process normally lacks, so higher values leave it normal.
    BOOL SetThreadPriority(int nPriority);
    int GetThreadPriority() const { return m_nPriority; }

    virtual CWnd* GetMainWnd();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: pre-translation, dispatch and idle processing until WM_QUIT.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // Idle work; lCount 1 and beyond frees the thread's temporary window objects.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual void Delete();

private:
    static DWORD WINAPI ThreadEntry(LPVOID pThread);

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
    int m_nPriority = THREAD_PRIORITY_NORMAL;
    std::atomic<int> m_nativeThreadId{0};  // the kernel's id of the running thread, 0 before it starts
    int m_nBaseNice = 0;                    // the nice value the thread started with
};

// The CWinThread running the calling thread (the application object on the main thread), or null.
CWinThread* AfxGetThread();
// Starts pfnThreadProc(pParam) on a new thread; the object deletes itself when the function
// returns. Null when the thread could not be started.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

// One turn of the calling thread's message pump: waits for a message, gives the windows a chance
// to pre-translate it, then dispatches it. FALSE on WM_QUIT.
BOOL AfxPumpMessage();
BOOL AfxPreTranslateMessage(MSG* pMsg);
// The application's main window (the calling thread's own main window when it has one).
CWnd* AfxGetMainWnd();
