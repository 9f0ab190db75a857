// Worker threads: AfxBeginThread runs a function on its own thread, and a command the worker
// sends to a window is handled on the window's thread while the worker waits.
#include "afx_test_support.h"

#include "platform/core/process.h"
#include "platform/core/threads.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr UINT ID_WORK_DONE = 10002;
constexpr UINT WM_WORKER_FINISHED = WM_APP + 30;

// Its members are plain, not atomic. They are changed on the window's thread, and the worker reads
// doneCommands only after its send has returned.
class CReceiverWnd : public CWnd {
public:
    DWORD handledOnThread = 0;
    int doneCommands = 0;

protected:
    afx_msg void OnWorkDone()
    {
        handledOnThread = GetCurrentThreadId();
        ++doneCommands;
    }
    afx_msg LRESULT OnWorkerFinished(WPARAM, LPARAM)
    {
        // The count becomes the return value of RunModalLoop, so one handled command makes the
        // loop return 1.
        EndModalLoop(static_cast<int>(doneCommands));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReceiverWnd, CWnd)
    ON_COMMAND(ID_WORK_DONE, &CReceiverWnd::OnWorkDone)
    ON_MESSAGE(WM_WORKER_FINISHED, &CReceiverWnd::OnWorkerFinished)
END_MESSAGE_MAP()

struct WorkerReport {
    // target and receiver are filled in before the thread starts and only read by it. The worker
    // writes the atomic members, and a starting value of -1 marks a result that was never stored.
    HWND target = nullptr;
    std::atomic<DWORD> workerThread{0};
    std::atomic<bool> sawOwnThreadObject{false};
    std::atomic<LRESULT> sendResult{-1};
    std::atomic<int> handledBeforeSendReturned{-1};
    CReceiverWnd* receiver = nullptr;
};

// Its last use of the report is reading the target for the final post. Once the modal loop has
// ended on that message, the test can read the results and let the report go out of scope.
UINT Worker(LPVOID parameter)
{
    auto* report = static_cast<WorkerReport*>(parameter);
    report->workerThread = GetCurrentThreadId();
    report->sawOwnThreadObject = AfxGetThread() != nullptr && AfxGetThread()->m_nThreadID == GetCurrentThreadId();
    // This blocks until the window's thread handles the command, so that thread has to be serving
    // messages. Without the modal loop in the test, the worker would wait here indefinitely.
    report->sendResult = ::SendMessageW(report->target, WM_COMMAND, ID_WORK_DONE, 0);
    // The send returns only once the window has handled the command.
    report->handledBeforeSendReturned = report->receiver->doneCommands;
    ::PostMessageW(report->target, WM_WORKER_FINISHED, 0, 0);
    return 0;
}

using ThreadTest = AfxTest;

TEST_F(ThreadTest, AWorkersSentCommandIsHandledOnTheWindowsThread)
{
    CReceiverWnd receiver;
    ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"receiver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    WorkerReport report;
    report.target = receiver.m_hWnd;
    report.receiver = &receiver;

    // The worker gets the address of a local object, which stays valid because the test does not
    // leave this function before the worker has reported back.
    CWinThread* worker = AfxBeginThread(&Worker, &report);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(receiver.RunModalLoop(MLF_NOIDLEMSG), 1);

    EXPECT_EQ(receiver.handledOnThread, GetCurrentThreadId());
    EXPECT_NE(report.workerThread.load(), GetCurrentThreadId());
    EXPECT_TRUE(report.sawOwnThreadObject.load());
    EXPECT_EQ(report.sendResult.load(), 1);  // a handled command answers 1
    EXPECT_EQ(report.handledBeforeSendReturned.load(), 1);
}

struct SuspendedRun {
    std::atomic<int> runs{0};
    // Nice values run from -20 to 19, so -100 cannot be mistaken for one that the worker stored.
    std::atomic<int> niceValue{-100};
};

TEST_F(ThreadTest, ASuspendedWorkerWaitsForResumeAndRunsAtItsPriority)
{
    // On Linux the nice value belongs to the thread, so the thread id is passed. The expected
    // value at the end is 5 above this one but at most 19: 0 gives 5, and 16 gives 19.
    const int ownNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    SuspendedRun run;
    auto proc = [](LPVOID p) -> UINT {
        auto* r = static_cast<SuspendedRun*>(p);
        r->niceValue = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        ++r->runs;
        return 5;
    };
    std::atomic<int>& runs = run.runs;
    // Starting suspended leaves time to change the object before the function can run and finish.
    CWinThread* worker = AfxBeginThread(proc, &run, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(worker, nullptr);
    // With automatic deletion on, the object would go away when the thread ends, and the wait and
    // exit-code calls below still need its handle. Turning it off makes the test responsible for
    // the delete at the end.
    worker->m_bAutoDelete = FALSE;
    EXPECT_EQ(worker->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(runs.load(), 0);
    worker->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(worker->m_hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(runs.load(), 1);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(worker->m_hThread, &exitCode));
    EXPECT_EQ(exitCode, 5u);
    // Below normal is a lower scheduling priority than the test's own.
    EXPECT_EQ(run.niceValue.load(), std::min(ownNice + 5, 19));
    delete worker;
}

}  // namespace

TEST(ThreadExit, TheProcessEndsCleanlyWhileWorkersStillSend)
{
    // The race is between the process's end and the workers: repeat it.
    for (int run = 0; run < 10; ++run) {
        // The child runs a separate program at once, so each round ends a process of its own and
        // the test process keeps going.
        const pid_t child = fork();
        if (child == 0) {
            execl(MORVANE_WORKER_EXIT_CHILD, MORVANE_WORKER_EXIT_CHILD, static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the exit handlers copied
            // from the test process, and 127 fails the status check below.
            _exit(127);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit code is meaningful only after a normal exit, so an end by signal is ruled out
        // first and reported with its number.
        ASSERT_TRUE(WIFEXITED(status)) << "run " << run << " ended by signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << run;
    }
}
