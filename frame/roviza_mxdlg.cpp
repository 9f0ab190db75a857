#include "frame/roviza_mxdlg.h"

#include "frame/cache_clean.h"
#include "frame/frame_commands.h"
#include "frame/menban_dlg.h"
#include "platform/user/icon.h"

#include "gamepage/my_html_view.h"
#include "install/roviza_login.h"
#include "login/login_popup_dlg.h"
#include "platform/com/ole.h"
#include "platform/core/resource.h"
#include "ui/app_icon.h"
#include "ui/client_title.h"
#include "ui/load_png_image.h"

namespace {

constexpr int kRestoredWidth = 1000;
constexpr int kRestoredHeight = 700;
constexpr UINT_PTR TIMER_REFIT = 102;
constexpr UINT kRefitDelayMs = 10;

} // namespace

BEGIN_MESSAGE_MAP(CRoviza_MxDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SYSCOMMAND()
    ON_WM_TIMER()
    ON_COMMAND(IDCANCEL, &CRoviza_MxDlg::OnCancelCommand)
    ON_BN_CLICKED(IDC_FRAME_MAXIMIZE, &CRoviza_MxDlg::OnBnClickedMaximize)
    ON_BN_CLICKED(IDC_FRAME_RESTORE, &CRoviza_MxDlg::OnBnClickedRestore)
    ON_BN_CLICKED(IDC_FRAME_MINIMIZE, &CRoviza_MxDlg::OnBnClickedMinimize)
    ON_BN_CLICKED(IDC_FRAME_FULLSCREEN, &CRoviza_MxDlg::OnBnClickedFullScreen)
    ON_BN_CLICKED(IDC_FRAME_REFRESH, &CRoviza_MxDlg::OnBnClickedRefresh)
    ON_MESSAGE(WM_GAMEWND_ATTACH, &CRoviza_MxDlg::OnGameWndAttach)
    ON_MESSAGE(WM_TRAYICON_NOTIFY, &CRoviza_MxDlg::OnTrayIconNotify)
    ON_WM_ACTIVATE()
    ON_WM_HOTKEY()
    ON_BN_CLICKED(IDC_FRAME_CLOSE, &CRoviza_MxDlg::OnBnClickedClose)
    ON_BN_CLICKED(IDC_FRAME_BOSSKEY, &CRoviza_MxDlg::OnBnClickedBossKey)
    ON_BN_CLICKED(IDC_FRAME_SERVER, &CRoviza_MxDlg::OnBnClickedServer)
    ON_BN_CLICKED(IDC_FRAME_CLEARCACHE, &CRoviza_MxDlg::OnBnClickedClearCache)
    ON_COMMAND(ID_TRAY_SHOWHIDE, &CRoviza_MxDlg::OnTrayShowHide)
    ON_COMMAND(ID_TRAY_CLEARCACHE, &CRoviza_MxDlg::OnBnClickedClearCache)
    ON_COMMAND(ID_TRAY_EXIT, &CRoviza_MxDlg::OnTrayExit)
    ON_COMMAND(ID_ACCEL_F5, &CRoviza_MxDlg::OnAccelF5)
    ON_COMMAND(ID_CACHE_CLEAN_DONE, &CRoviza_MxDlg::OnCacheCleanDone)
END_MESSAGE_MAP()

CRoviza_MxDlg::CRoviza_MxDlg()
    : CDialog(IDD, nullptr), m_bFullScreen(false), m_bMaximized(false), m_pOverlay(nullptr), m_pHtmlView(nullptr),
      m_hGameWnd(nullptr),
      m_pTitleLeft(nullptr), m_pTitleMid(nullptr), m_pTitleRight(nullptr), m_bMinimized(0), m_hAccel(nullptr)
{
}

CRoviza_MxDlg::~CRoviza_MxDlg()
{
    if (m_pOverlay != nullptr) {
        if (m_pOverlay->GetSafeHwnd() != nullptr)
            m_pOverlay->DestroyWindow();
        delete m_pOverlay;
        m_pOverlay = nullptr;
    }
    if (m_pHtmlView != nullptr) {
        if (m_pHtmlView->GetSafeHwnd() != nullptr)
            m_pHtmlView->DestroyWindow();
        delete m_pHtmlView;
        m_pHtmlView = nullptr;
    }
    m_tray.Remove();
    if (m_bOleInitialized)
        OleUninitialize();
}

void CRoviza_MxDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FRAME_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_FRAME_MAXIMIZE, m_btnMaximize);
    DDX_Control(pDX, IDC_FRAME_RESTORE, m_btnRestore);
    DDX_Control(pDX, IDC_FRAME_MINIMIZE, m_btnMinimize);
    DDX_Control(pDX, IDC_FRAME_SERVER, m_btnServer);
    DDX_Control(pDX, IDC_FRAME_BOSSKEY, m_btnBossKey);
    DDX_Control(pDX, IDC_FRAME_FULLSCREEN, m_btnFullScreen);
    DDX_Control(pDX, IDC_FRAME_REFRESH, m_btnRefresh);
    DDX_Control(pDX, IDC_FRAME_CLEARCACHE, m_btnClearCache);
}

BOOL CRoviza_MxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetAppIcon(this);
    m_bMinimized = 0;
    // A game window of another process announces itself here; no other message of another
    // process may reach the frame.
    ::ChangeWindowMessageFilterEx(m_hWnd, WM_GAMEWND_ATTACH, MSGFLT_ALLOW, nullptr);

    SetWindowText(ClientTitle());

    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(nullptr, 0, 0, kRestoredWidth, kRestoredHeight, SWP_NOMOVE | SWP_NOZORDER);
    ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX); // the taskbar button can minimise and restore it

    // The game view's control needs OLE on this thread after the login form's host, which
    // initialised it first, is gone with the launcher; the frame holds it for its own life.
    m_bOleInitialized = SUCCEEDED(OleInitialize(nullptr));

    {
        CRovizaLogin launcher([](CWnd* pLauncher) -> CLauncherPopup* { return new CLoginPopupDlg(pLauncher); });
        launcher.DoModal();
        m_strGameUrl = launcher.GetGameUrl();
    }

    HICON hIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                                                  ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
    m_tray.Add(this, ClientTitle(), hIcon);

    SetupTitleButtons();

    m_pTitleLeft = LoadPngImage(203);
    m_pTitleMid = LoadPngImage(172);
    m_pTitleRight = LoadPngImage(206);

    // The address is not checked: the view goes wherever the login led, an empty one included.
    m_pHtmlView = new CMyHtmlView();
    m_pHtmlView->Create(nullptr, L"MyWebBrowser", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_GAME_VIEW);
    m_pHtmlView->Navigate(m_strGameUrl);

    CenterWindow(); // fixes the restored position

    MaximizeAboveTaskbar();

    // The veil of the cache cleaning, hidden until a cleaning shows it.
    m_pOverlay = new CMenbanDlg();
    m_pOverlay->Create(CMenbanDlg::IDD, this);
    m_pOverlay->ShowWindow(SW_HIDE);

    m_hAccel = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    return TRUE;
}

void CRoviza_MxDlg::OnSize(UINT nType, int cx, int cy)
{
    (void)nType;
    (void)cx;
    (void)cy;
    LayoutGameView(m_bFullScreen);
}

void CRoviza_MxDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The system's window dragging, but only for a window that is not zoomed.
    if (!IsZoomed())
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    CDialog::OnLButtonDown(nFlags, point);
}

void CRoviza_MxDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // A restore from outside (the taskbar after a minimise) while maximised above the taskbar
    // or full screen: once the system has restored the window, give it that place again.
    if (nID == SC_CLOSE)
        ConfirmExit(); // declined, the close still goes on and comes back as the cancel command
    else if (nID == SC_RESTORE && (m_bMaximized || m_bFullScreen))
        SetTimer(TIMER_REFIT, kRefitDelayMs);
    CDialog::OnSysCommand(nID, lParam);
}

void CRoviza_MxDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_REFIT) {
        if (m_bFullScreen)
            EnterFullScreen();
        else
            FitAboveTaskbar();
        KillTimer(TIMER_REFIT);
    }
    CDialog::OnTimer(nIDEvent);
}

void CRoviza_MxDlg::OnCancelCommand()
{
    // The frame never closes on cancel; in full screen cancel leaves full screen.
    if (m_bFullScreen) {
        LeaveFullScreen();
        InvalidateTitleStrip();
    }
}

void CRoviza_MxDlg::OnBnClickedRefresh()
{
    if (m_pHtmlView != nullptr)
        m_pHtmlView->Refresh();
    if (m_hGameWnd != nullptr)
        ::PostMessageW(m_hGameWnd, WM_GAMEWND_REFRESH, 0, 0);
}

LRESULT CRoviza_MxDlg::OnGameWndAttach(WPARAM wParam, LPARAM)
{
    m_hGameWnd = reinterpret_cast<HWND>(wParam); // a later announcement replaces an earlier one
    return 0;
}
