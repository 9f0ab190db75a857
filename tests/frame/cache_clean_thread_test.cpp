// A whole cleaning run on the headless display in a process without a web engine (its URL
// cache is empty): the Temporary Internet Files folder is emptied, the frame hears command
// 10002 on its own thread, and a frame or a process that ends during the run ends cleanly.
#include "tests/kit/kit_test_support.h"

#include "frame/cache_clean.h"
#include "platform/core/handles.h"
#include "platform/core/process.h"
#include "platform/inet/url_cache_store.h"
#include "platform/shell/web_engine_cache.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The frame's part: counts the done commands and the thread they arrived on.
class DoneCounter : public CWnd {
public:
    int done = 0;
    std::thread::id thread;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_CACHE_CLEAN_DONE && lParam == 0) {
            ++done;
            thread = std::this_thread::get_id();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

class CacheCleanRun : public KitTest {
protected:
    void SetUp() override
    {
        ThrowawayHome::Get();
        SetUrlCacheStore(nullptr); // no web engine in this process
        KitTest::SetUp();
        cache = GetWebEngineCacheDir();
        fs::remove_all(cache);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        if (frame.GetSafeHwnd() != nullptr)
            frame.DestroyWindow();
        KitTest::TearDown();
    }

    void Fill(int files)
    {
        fs::create_directories(cache + "/sub");
        for (int i = 0; i < files; ++i)
            WriteBytes(cache + "/sub/f" + std::to_string(i), "x");
        WriteBytes(cache + "/desktop.ini", "kept");
    }

    CWinThread* Start()
    {
        CWinThread* worker = AfxBeginThread(CacheCleanThread, frame.GetSafeHwnd(), THREAD_PRIORITY_NORMAL, 0,
                                            CREATE_SUSPENDED);
        worker->m_bAutoDelete = FALSE;
        worker->ResumeThread();
        return worker;
    }

    std::string cache;
    DoneCounter frame;
};

TEST_F(CacheCleanRun, EmptiesTheFolderAndTellsTheFrameOnItsThread)
{
    Fill(50);
    testing::internal::CaptureStderr();
    CWinThread* worker = Start();
    ASSERT_TRUE(PumpUntil([&] { return frame.done == 1; }));
    ::WaitForSingleObject(worker->m_hThread, INFINITE);
    delete worker;
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_EQ(frame.thread, std::this_thread::get_id());
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(cache))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"desktop.ini"});
    EXPECT_NE(output.find("\xE4\xB8\xB4\xE6\x97\xB6\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9\xE8\xB7\xAF\xE5\xBE\x84\xE4\xB8\xBA:" + cache),
              std::string::npos)
        << output; // "临时文件夹路径为:" and the folder
    // An empty URL cache: both lookups find nothing.
    EXPECT_NE(output.find("\xE7\xAC\xAC\xE4\xBA\x8C\xE6\xAC\xA1\xE6\x9F\xA5\xE6\x89\xBE\xE7\xBC\x93\xE5\xAD\x98:"
                          "\xE6\x9C\xAA\xE6\x89\xBE\xE5\x88\xB0"),
              std::string::npos)
        << output;
}

TEST_F(CacheCleanRun, AMissingFolderStillEndsWithTheDoneCommand)
{
    CWinThread* worker = Start();
    ASSERT_TRUE(PumpUntil([&] { return frame.done == 1; }));
    ::WaitForSingleObject(worker->m_hThread, INFINITE);
    delete worker;
    EXPECT_FALSE(fs::exists(cache)) << "the cleaner does not create the folder";
}

TEST_F(CacheCleanRun, TwoRunsBackToBackBothEnd)
{
    Fill(500);
    CWinThread* first = Start();
    CWinThread* second = Start();
    ASSERT_TRUE(PumpUntil([&] { return frame.done == 2; }));
    for (CWinThread* worker : {first, second}) {
        ::WaitForSingleObject(worker->m_hThread, INFINITE);
        delete worker;
    }
    EXPECT_TRUE(fs::exists(cache + "/desktop.ini"));
    EXPECT_FALSE(fs::exists(cache + "/sub"));
}

// The frame ends while the worker runs: the worker's last send finds no window and fails
// quietly; the run still does its work and ends.
TEST_F(CacheCleanRun, TheFrameEndingDuringARunIsHarmlessRepeated)
{
    for (int round = 0; round < 20; ++round) {
        Fill(300);
        ASSERT_TRUE(frame.GetSafeHwnd() != nullptr || frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 0,
                                                                     400, 300, nullptr, nullptr));
        CWinThread* worker = Start();
        frame.DestroyWindow();
        PumpPending();
        EXPECT_EQ(::WaitForSingleObject(worker->m_hThread, 60000), WAIT_OBJECT_0) << "round " << round;
        delete worker;
        EXPECT_FALSE(fs::exists(cache + "/sub")) << "round " << round;
        EXPECT_TRUE(fs::exists(cache + "/desktop.ini")) << "round " << round;
    }
}

// The process ends while a worker is still cleaning: it exits with its own code, every time.
TEST_F(CacheCleanRun, TheProcessEndingDuringARunExitsCleanlyRepeated)
{
    Fill(2000);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int round = 0; round < 10; ++round)
        EXPECT_EXIT(
            {
                AfxBeginThread(CacheCleanThread, frame.GetSafeHwnd());
                std::this_thread::sleep_for(std::chrono::milliseconds(round));
                std::exit(0);
            },
            testing::ExitedWithCode(0), "")
            << "round " << round;
}

} // namespace
