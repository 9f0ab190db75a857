/*
 * Keeps the single application object and the process-wide facts read from it: names, instance
 * handle, command line and profile location. The constructor publishes the object, then
 * SetCurrentHandles fills in whatever the constructor or SetRegistryKey left null. The control
 * container functions pair one OLE initialisation with one release on the same thread.
 */
#include "platform/afx/cwinapp.h"

#include "platform/afx/afx_thread_state.h"
#include "platform/afx/cwnd.h"
#include "platform/com/ole.h"
#include "platform/core/process.h"

#include <atomic>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

namespace {
CWinApp* g_pApp = nullptr;
std::atomic<bool> g_controlContainerEnabled{false};
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    g_pApp = this;
    // The thread that constructs the application object is its user-interface thread.
    AfxGetThreadState().pCurrentThread = this;
}

CWinApp::~CWinApp()
{
    // A later application object may have replaced this one, so the pointers are cleared only when
    // they still refer to it.
    if (g_pApp == this)
        g_pApp = nullptr;
    if (AfxGetThreadState().pCurrentThread == this)
        AfxGetThreadState().pCurrentThread = nullptr;
    // The application object is not a thread that could end by itself.
    m_hThread = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->m_hInstance != nullptr ? pApp->m_hInstance : GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

namespace {
// OLE is initialised per thread, so each thread remembers whether it owes an OleUninitialize.
// Repeated enabling adds no second initialisation.
thread_local bool t_containerInitialisedOle = false;
}  // namespace

void AfxEnableControlContainer(COccManager*)
{
    g_controlContainerEnabled = true;
    if (!t_containerInitialisedOle && SUCCEEDED(OleInitialize(nullptr)))
        t_containerInitialisedOle = true;
}

void AfxTermControlContainer()
{
    if (!t_containerInitialisedOle)
        return;
    t_containerInitialisedOle = false;
    OleUninitialize();
}

bool AfxControlContainerEnabled() { return g_controlContainerEnabled; }

void CWinApp::SetCurrentHandles()
{
    m_hInstance = GetModuleHandleW(nullptr);

    std::vector<wchar_t> path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the path was cut, so the buffer doubles and the
        // call repeats, 260 characters becoming 520 when MAX_PATH is 260.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const CString fullPath(path.data(), static_cast<int>(path.size()));
    // ReverseFind gives -1 when nothing is found, so a path without separators starts at 0. For
    // "/opt/app/client.exe" the slash is at 8, the file name is "client.exe", its dot is at 6 and
    // the executable name is "client".
    const int slash = std::max(fullPath.ReverseFind(L'/'), fullPath.ReverseFind(L'\\'));
    CString fileName = fullPath.Mid(slash + 1);
    const int dot = fileName.ReverseFind(L'.');
    // A dot at position 0 is part of the name, so ".tool" stays whole.
    m_strExeName = dot > 0 ? fileName.Left(dot) : fileName;
    m_pszExeName = m_strExeName;
    if (m_pszAppName == nullptr) {
        m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
    if (m_pszProfileName == nullptr) {
        // Without a registry key the profile is an INI file beside the executable.
        m_strProfileName = fullPath.Left(slash + 1) + m_pszAppName + L".INI";
        m_pszProfileName = m_strProfileName;
    }
    m_strCmdLine = GetCommandLineW();
    m_lpCmdLine = m_strCmdLine.GetBuffer();
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : L"";
    m_pszRegistryKey = m_strRegistryKey;
    // The application name is copied as it is now; a later change of m_pszAppName does not reach
    // the profile name.
    m_strProfileName = m_pszAppName != nullptr ? m_pszAppName : L"";
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

// PumpMessage leaves WM_QUIT in m_msgCur, and its wParam is the exit code given to
// PostQuitMessage.
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinApp::Run()
{
    if (m_pMainWnd == nullptr)
        ::PostQuitMessage(0);  // nothing would ever end the loop
    return CWinThread::Run();
}

void CWinApp::OnHelp() {}
