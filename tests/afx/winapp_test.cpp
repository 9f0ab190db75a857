// The application object: AfxWinMain's start and message loop, the application name, and
// commands that reach the application from its dialogs.
#include "afx_test_support.h"
#include "platform/com/ole.h"

#include <string>
#include <vector>

namespace {

constexpr UINT WM_CLOSE_MAIN = WM_APP + 40;
constexpr UINT ID_APP_COMMAND = 32900;

class CMainWnd : public CWnd {
protected:
    afx_msg LRESULT OnCloseMain(WPARAM, LPARAM)
    {
        DestroyWindow();
        return 0;
    }
    // The window is allocated with new and deletes itself after its last message, so no code may
    // use the pointer once the window is destroyed.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_MESSAGE(WM_CLOSE_MAIN, &CMainWnd::OnCloseMain)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    bool runWindow = true;
    std::vector<std::wstring> log;

    BOOL InitInstance() override
    {
        log.push_back(L"init");
        auto* main = new CMainWnd;
        if (!main->CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = main;
        // Returning FALSE here leaves an existing main window behind, which is the state the
        // declined-start test needs.
        if (!runWindow)
            return FALSE;
        // Posted and not sent, so the window is destroyed by the message loop after InitInstance
        // has returned. A send would destroy it before the loop starts.
        main->PostMessage(WM_CLOSE_MAIN);
        return TRUE;
    }
    int ExitInstance() override
    {
        log.push_back(L"exit");
        // The added 100 proves that the exit code of AfxWinMain passes through this override: a
        // base result of 0 becomes 100.
        return CWinApp::ExitInstance() + 100;
    }

protected:
    afx_msg void OnAppCommand() { log.push_back(L"app-command"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_APP_COMMAND, &CTestApp::OnAppCommand)
END_MESSAGE_MAP()

class WinAppTest : public AfxTest {
protected:
    int RunMain()
    {
        std::string program = std::string(MORVANE_BINARY_DIR) + "/tests/afx/afx_tests";
        char* argv[] = {program.data(), nullptr};
        return AfxWinMain(1, argv);
    }
};

TEST_F(WinAppTest, RunEndsWhenTheMainWindowIsDestroyed)
{
    // Constructing the object is enough to make it the current application, which is how
    // AfxWinMain finds it without a parameter.
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(RunMain(), 100);
    EXPECT_EQ(app.log, (std::vector<std::wstring>{L"init", L"exit"}));
    // The window has deleted itself by now, so the application must not keep a pointer to it.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_STREQ(app.m_pszAppName, L"afx_tests");
    EXPECT_EQ(AfxGetInstanceHandle(), app.m_hInstance);
}

// The entry runs the application only on a started platform: without a display backend it ends
// at once, with an error, before the application object is asked anything.
TEST_F(WinAppTest, NothingRunsBeforeThePlatformHasStarted)
{
    CTestApp app;
    SetWindowBackend(nullptr);
    EXPECT_EQ(RunMain(), 1);
    EXPECT_TRUE(app.log.empty());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(WinAppTest, ADeclinedStartDestroysTheMainWindowAndExits)
{
    CTestApp app;
    app.runWindow = false;
    EXPECT_EQ(RunMain(), 100);
    // ExitInstance runs even though InitInstance returned FALSE, so the log and the exit code
    // match those of a normal run.
    EXPECT_EQ(app.log, (std::vector<std::wstring>{L"init", L"exit"}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// Whether OLE is initialised on this thread: creating an unknown class says so.
bool OleReady()
{
    const CLSID unknown = {0x5eed, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    LPVOID object = nullptr;
    // The creation fails either way. Any error other than CO_E_NOTINITIALIZED, such as an
    // unregistered class, means that OLE is running.
    return CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &object) != CO_E_NOTINITIALIZED;
}

// Containment keeps OLE for the application's run: a control host that initialises OLE and
// balances it (the login form's, gone before the main frame creates its view) takes nothing away.
class CContainerApp : public CTestApp {
public:
    bool readyAfterHost = false;
    BOOL InitInstance() override
    {
        AfxEnableControlContainer();
        // The pair must come after containment is enabled. If containment held nothing itself, the
        // OleUninitialize call would end OLE and readyAfterHost would be false.
        EXPECT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        OleUninitialize();
        readyAfterHost = OleReady();
        return CTestApp::InitInstance();
    }
};

TEST_F(WinAppTest, ControlContainmentKeepsOleForTheRun)
{
    EXPECT_FALSE(AfxControlContainerEnabled());
    // The test must start with OLE off on this thread, or the later answers would prove nothing
    // about containment.
    ASSERT_FALSE(OleReady());
    CContainerApp app;
    EXPECT_EQ(RunMain(), 100);
    EXPECT_TRUE(AfxControlContainerEnabled());
    EXPECT_TRUE(app.readyAfterHost);
    EXPECT_FALSE(OleReady()) << "given back when the application ends";
}

TEST_F(WinAppTest, AnExplicitNameIsKept)
{
    CWinApp named(L"Named");
    named.SetCurrentHandles();
    // The name given to the constructor stays, while the executable name still comes from the
    // running program.
    EXPECT_STREQ(named.m_pszAppName, L"Named");
    EXPECT_STREQ(named.m_pszExeName, L"afx_tests");
}

TEST_F(WinAppTest, CommandsADialogLeavesAloneReachTheApplication)
{
    // AfxWinMain is not called, so the log holds no "init". The dialog has no entry for this
    // command, and the application object receives it merely by existing.
    CTestApp app;
    DialogTemplate dialogTemplate(WS_POPUP, 100, 50);
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get(), nullptr));
    dialog.SendMessage(WM_COMMAND, ID_APP_COMMAND, 0);
    EXPECT_EQ(app.log, (std::vector<std::wstring>{L"app-command"}));
}

}  // namespace
