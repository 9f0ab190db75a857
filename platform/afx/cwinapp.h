// The application object: one global instance derived from CWinApp, constructed before
// AfxWinMain runs. It names the application, keeps its per-user profile and runs the
// user-interface thread.
#pragma once

#include "platform/afx/cwinthread.h"
#include "platform/core/cstring.h"

// The standard help command id, which CWinApp::OnHelp serves.
#define ID_HELP 0xE146

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    // Without a name, the application is named after the executable file, without extension.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    // Set by SetRegistryKey: the profile lives under HKEY_CURRENT_USER\Software\<key>\<app name>.
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

    // The profile: values of <section> under the application's key (or, without a registry
    // key, of the INI file named after the application).
    UINT GetProfileIntW(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
    {
        return GetProfileIntW(lpszSection, lpszEntry, nDefault);
    }
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr)
    {
        return GetProfileStringW(lpszSection, lpszEntry, lpszDefault);
    }
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
    {
        return WriteProfileStringW(lpszSection, lpszEntry, lpszValue);
    }

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;

    // Takes the application's name, executable name and instance handle from the running
    // executable; called by AfxWinMain before InitInstance.
    void SetCurrentHandles();

protected:
    // The standard help command (ID_HELP). The client ships no help file, so there is nothing to open:
    // the command is accepted and ends here rather than travelling further.
    afx_msg void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName;
    CString m_strExeName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    CString m_strCmdLine;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// Records that windows may contain ActiveX controls (the WebBrowser control), and initialises
// OLE on the calling thread (the user-interface thread) until AfxWinMain ends: the controls
// need it for the application's whole run, while the hosts that initialise OLE themselves and
// balance it come and go (the login form's host ends before the main frame creates its view).
class COccManager;
void AfxEnableControlContainer(COccManager* pOccManager = nullptr);
bool AfxControlContainerEnabled();
// Gives back the OLE initialisation of AfxEnableControlContainer (AfxWinMain calls it last).
void AfxTermControlContainer();

// The program's entry, once the platform has started (StartPlatform of platform/startup): hands
// argv to the command-line support, then runs the application object: InitApplication, InitInstance, then Run (or ExitInstance
// when InitInstance declines). Returns the process exit code.
int AfxWinMain(int argc, char** argv);
