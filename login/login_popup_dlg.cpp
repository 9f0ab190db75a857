/*
 * Hosts the web login form in a colour-keyed window over the launcher and routes its keys, buttons
 * and navigation. Initialisation creates the browser, starts the login page and leaves the form
 * with an empty rectangle until a document completes. Before each navigation the browser puts the
 * address in g_strGameUrl and sends a command here; a game address is copied to the launcher,
 * whose modal loop then ends.
 */
#include "login/login_popup_dlg.h"

#include "install/roviza_login.h"
#include "login/web_form_login.h"
#include "platform/afx/cbitmap.h"
#include "platform/core/process.h"
#include "res/resource.h"
#include "shared/game_url.h"
#include "ui/app_icon.h"
#include "ui/client_title.h"
#include "ui/close_question.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 800;
// Pixels of exactly this colour are left out of the layered window. The background bitmap must
// hold the same value, or it would cover the launcher's picture.
constexpr COLORREF kKeyColour = RGB(0, 255, 0);
// Out of 255, so what is not keyed out shows at about 98 percent.
constexpr BYTE kOpacity = 250;

} // namespace

IMPLEMENT_DYNAMIC(CLoginPopupDlg, CLauncherPopup)

BEGIN_MESSAGE_MAP(CLoginPopupDlg, CDialog)
    ON_BN_CLICKED(IDC_POPUP_MINIMIZE, &CLoginPopupDlg::OnBnClickedMinimize)
    ON_BN_CLICKED(IDC_POPUP_CLOSE, &CLoginPopupDlg::OnBnClickedClose)
    ON_COMMAND(ID_LOGIN_NAVIGATED, &CLoginPopupDlg::OnLoginNavigated)
    ON_WM_SYSCOMMAND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLoginPopupDlg::CLoginPopupDlg(CWnd* pParent)
    : CLauncherPopup(IDD, pParent), m_pLauncher(DYNAMIC_DOWNCAST(CRovizaLogin, pParent)), m_pBrowser(nullptr)
{
}

CLoginPopupDlg::~CLoginPopupDlg()
{
    delete m_pBrowser;
}

void CLoginPopupDlg::AlignToLauncher()
{
    // The launcher stores its popup pointer before it calls Create, so a position change can
    // arrive here while there is no window yet.
    if (m_hWnd == nullptr || m_pLauncher == nullptr)
        return;
    CRect launcher;
    m_pLauncher->GetWindowRect(&launcher);
    MoveWindow(launcher.left, launcher.top, kWidth, kHeight, TRUE);
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
}

void CLoginPopupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_POPUP_MINIMIZE, m_btnMinimize);
    DDX_Control(pDX, IDC_POPUP_CLOSE, m_btnClose);
}

BOOL CLoginPopupDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);

    const WPARAM key = pMsg->wParam;
    if (key == VK_RETURN)
        return FALSE; // past the dialog manager to the form, which submits
    const bool control = ::GetAsyncKeyState(VK_CONTROL) != 0;
    // Tab and the select-all, copy, paste and cut shortcuts act inside the page, so the page is
    // offered them before the dialog manager.
    if (key == VK_TAB || (control && (key == 'A' || key == 'C' || key == 'V' || key == 'X')))
        return ForwardKeyToPage(pMsg);
    if (key == VK_SPACE || key == VK_ESCAPE)
        return TRUE; // discarded
    return CDialog::PreTranslateMessage(pMsg);
}

// Gives TRUE only when the page's active object answers S_OK. With no browser, document or active
// object the key takes the dialog's usual route.
BOOL CLoginPopupDlg::ForwardKeyToPage(MSG* pMsg)
{
    if (m_pBrowser == nullptr)
        return CDialog::PreTranslateMessage(pMsg);
    MSG keyMsg = {};
    keyMsg.hwnd = m_pBrowser->FindServerWindow();
    keyMsg.message = WM_KEYDOWN;
    keyMsg.wParam = pMsg->wParam;
    keyMsg.lParam = pMsg->lParam;

    IWebBrowser2* browser = m_pBrowser->GetWebBrowser();
    IDispatch* document = nullptr;
    if (browser == nullptr || FAILED(browser->get_Document(&document)) || document == nullptr)
        return CDialog::PreTranslateMessage(pMsg);
    IOleInPlaceActiveObject* active = nullptr;
    document->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    // QueryInterface took a reference of its own, so the document's can go before the active
    // object is used.
    document->Release();
    if (active == nullptr)
        return CDialog::PreTranslateMessage(pMsg);
    const HRESULT hr = active->TranslateAccelerator(&keyMsg);
    active->Release();
    return hr == S_OK;
}

BOOL CLoginPopupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetAppIcon(this);
    SetWindowText(ClientTitle()); // the window list names every window of the client

    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER); // the launcher moves it right after

    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(kKeyColour, kOpacity, LWA_COLORKEY | LWA_ALPHA);

    CRect client;
    GetClientRect(&client);

    m_pBrowser = new WebFormLogin();
    // The form reports navigations to this window; while the handle is null it reports none, and
    // the login could not end.
    m_pBrowser->m_hHostWnd = m_hWnd;
    m_pBrowser->InPlaceActivate();
    // Kept for OnDocumentComplete, which places the form here. A client area of 1600 by 800 gives
    // (337, 175) to (1323, 701), that is 986 by 526.
    m_pBrowser->m_rcDisplay = CRect(client.left + 337, client.top + 175, client.right - 277, client.bottom - 99);

    CString loginPage;
    loginPage.LoadString(IDS_LOGIN_PAGE);
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocString(loginPage);
    m_pBrowser->NavigateTo(url);
    VariantClear(&url);

    // Invisible until the first page has loaded; the form host then shows it at its place.
    RECT empty = {0, 0, 0, 0};
    m_pBrowser->SetObjectRect(empty);

    m_btnMinimize.SetImages(320, 321, 322);
    m_btnMinimize.MoveWindow(1325, 171, 24, 24);
    m_btnClose.SetImages(323, 324, 325);
    m_btnClose.MoveWindow(1349, 153, 28, 28);

    CBitmap background;
    background.LoadBitmap(IDB_POPUP_KEY_COLOUR);
    // The brush is a member because OnCtlColor hands out its handle long after this call; the
    // bitmap only serves to make it.
    m_brushBackground.CreatePatternBrush(&background);
    background.DeleteObject();
    return TRUE;
}

void CLoginPopupDlg::OnOK() {}

void CLoginPopupDlg::OnCancel() {}

void CLoginPopupDlg::OnBnClickedMinimize()
{
    if (m_pLauncher != nullptr)
        m_pLauncher->ShowWindow(SW_MINIMIZE); // the popup, owned by the launcher, goes with it
}

void CLoginPopupDlg::OnBnClickedClose()
{
    if (AskCloseQuestion())
        ExitProcess(0);
}

void CLoginPopupDlg::OnLoginNavigated()
{
    // Runs inside the browser's SendMessage for each navigation, the login page's own included, so
    // other addresses must pass without effect.
    if (!IsGameAddress(g_strGameUrl) || m_pLauncher == nullptr)
        return;
    // Stored before EndDialog, so the address is in place when the modal loop returns.
    m_pLauncher->m_strGameUrl = g_strGameUrl;
    m_pLauncher->EndDialog(0);
}

void CLoginPopupDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if (nID == SC_CLOSE) {
        // Asks the same question as the close button. A refusal must not reach the default
        // handling, which would go on to close the window.
        OnBnClickedClose();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

HBRUSH CLoginPopupDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
    return brush;
}
