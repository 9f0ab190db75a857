// The uninstaller's first stage: the skinned question decides; yes copies the running program
// into the cache folder of a throw-away home and starts the copy with "-u <program>".
#include "kit_test_support.h"

#include "app/confirm_uninstall.h"
#include "platform/core/process.h"
#include "res/resource.h"
#include "tests/support/throwaway_home.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Set by the test for the started copy of this program: the copy writes the raw command line
// it was given to that file and ends before running any test.
constexpr const char* kRecordVariable = "KIT_RECORD_COMMAND_LINE";

const bool g_recordedChild = [] {
    const char* record = std::getenv(kRecordVariable);
    if (record == nullptr)
        return false;
    std::ofstream(record) << WideToUtf8(GetCommandLineW());
    _exit(0);
}();

// The box of the running question: the thread's visible window with the box's close button.
HWND FindBox()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, IDC_BOX_CLOSE) != nullptr) {
                *reinterpret_cast<HWND*>(lParam) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the "user" answers once the box shows: the id of the button to click, or WM_CLOSE.
UINT g_answer = 0;
// The box as the desktop saw it when it showed.
HeadlessBackend* g_screen = nullptr;
HeadlessBackend::Window g_shownBox;

void CALLBACK AnswerWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindBox();
    if (box == nullptr)
        return;
    ::KillTimer(nullptr, timer);
    g_shownBox = g_screen->GetWindow(box);
    if (g_answer == WM_CLOSE)
        ::PostMessageW(box, WM_CLOSE, 0, 0);
    else
        ::PostMessageW(::GetDlgItem(box, static_cast<int>(g_answer)), BM_CLICK, 0, 0);
}

class ConfirmUninstallTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        g_screen = m_backend;
        home = &ThrowawayHome::Get();
        cacheDir = home->DataHome() + "/cache";
        copy = cacheDir + "/Zelqomorvanetmpu.exe";
        record = home->Root() + "/command-line.txt";
        fs::remove_all(cacheDir);
        fs::remove(record);
        WCHAR self[MAX_PATH] = L"";
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        selfPath = WideToUtf8(self);
    }
    void TearDown() override
    {
        unsetenv(kRecordVariable);
        KitTest::TearDown();
    }
    void Answer(UINT answer)
    {
        g_answer = answer;
        setenv(kRecordVariable, record.c_str(), 1);
        ::SetTimer(nullptr, 0, 10, AnswerWhenShown);
        ConfirmUninstall();
        unsetenv(kRecordVariable);
    }
    // The started copy writes its line at once; give it a generous while.
    std::string RecordedLine() const
    {
        // The file is made empty first, then gets the line in one write.
        std::string line;
        for (int i = 0; i < 500 && line.empty(); ++i) {
            std::ifstream in(record);
            line.assign(std::istreambuf_iterator<char>(in), {});
            if (line.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return line;
    }

    CWinApp app{L"kit-uninstall-test"};
    const ThrowawayHome* home = nullptr;
    std::string cacheDir, copy, record, selfPath;
};

TEST_F(ConfirmUninstallTest, NoChangesNothing)
{
    for (UINT answer : {static_cast<UINT>(IDCANCEL), 1001u, static_cast<UINT>(WM_CLOSE)}) {
        Answer(answer);
        EXPECT_FALSE(fs::exists(cacheDir)) << answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(fs::exists(record)) << "no process was started, answer " << answer;
    }
}

// Asked with no window of the client open, the box stands alone on the taskbar, under its title.
TEST_F(ConfirmUninstallTest, TheQuestionIsNamedOnTheTaskbar)
{
    Answer(IDCANCEL);
    EXPECT_TRUE(g_shownBox.taskbarButton);
    EXPECT_EQ(g_shownBox.title, L"卸载");
}

TEST_F(ConfirmUninstallTest, YesStartsACopyFromTheCacheFolderWithTheProgramsPath)
{
    Answer(IDOK);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), fs::file_size(selfPath));
    EXPECT_EQ(RecordedLine(), "-u " + selfPath);
}

} // namespace
