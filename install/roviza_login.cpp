#include "install/roviza_login.h"

#include "install/first_start_setup.h"
#include "install/settings.h"
#include "platform/afx/cwindowdc.h"
#include "platform/core/process.h"
#include "ui/app_icon.h"
#include "ui/arial_font.h"
#include "ui/client_title.h"
#include "ui/close_question.h"
#include "ui/load_png_image.h"

namespace {

constexpr UINT kLauncherPng = 319;

// Without its picture the launcher keeps the picture's size and an opaque plain face, so the
// login form still has a window to sit in and the user something to drag.
constexpr UINT kFallbackWidth = 1600;
constexpr UINT kFallbackHeight = 800;
constexpr BYTE kFallbackFace[3] = {0x2B, 0x21, 0x1A}; // red, green, blue

// Used both when choosing the size and when drawing, so the two agree on picture or fallback.
bool Usable(Gdiplus::Image* image)
{
    return image != nullptr && image->GetWidth() > 0 && image->GetHeight() > 0;
}

} // namespace

IMPLEMENT_DYNAMIC(CRovizaLogin, CDialog)

void CRovizaLogin::PrepareBackground()
{
    PredecodePngImage(kLauncherPng);
}

BEGIN_MESSAGE_MAP(CRovizaLogin, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_NCHITTEST()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CRovizaLogin::CRovizaLogin(LauncherPopupFactory pfnCreatePopup)
    : CDialog(IDD, nullptr), m_pBackground(nullptr), m_pLoginPopup(nullptr), m_nBgWidth(0), m_nBgHeight(0),
      m_pfnCreatePopup(pfnCreatePopup)
{
}

// The launcher owns the picture and the popup. The popup's window is destroyed before its C++
// object is deleted, and the picture must go while GDI+ is still running.
CRovizaLogin::~CRovizaLogin()
{
    delete m_pBackground;
    if (m_pLoginPopup != nullptr) {
        m_pLoginPopup->DestroyWindow();
        delete m_pLoginPopup;
    }
}

CString CRovizaLogin::GetGameUrl() const
{
    return m_strGameUrl;
}

BOOL CRovizaLogin::PreTranslateMessage(MSG* pMsg)
{
    // The Alt key goes to its window unchanged, so the system keys (Alt+F4) keep working.
    if (pMsg->wParam == VK_MENU)
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CRovizaLogin::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetAppIcon(this);

    SetWindowText(ClientTitle());

    m_pBackground = LoadPngImage(kLauncherPng);
    if (Usable(m_pBackground)) {
        m_nBgWidth = m_pBackground->GetWidth();
        m_nBgHeight = m_pBackground->GetHeight();
    } else {
        m_nBgWidth = kFallbackWidth;
        m_nBgHeight = kFallbackHeight;
    }
    DrawLayeredBackground();

    ModifyStyle(0, WS_MINIMIZEBOX); // the taskbar can minimise the launcher
    CenterWindow();

    m_pLoginPopup = m_pfnCreatePopup != nullptr ? m_pfnCreatePopup(this) : nullptr;
    if (m_pLoginPopup != nullptr) {
        m_pLoginPopup->Create(IDD_LOGIN_POPUP, this);
        m_pLoginPopup->AlignToLauncher();
    }

    RunFirstStartSetup();
    return TRUE;
}

// Empty so that Enter does not end the dialog.
void CRovizaLogin::OnOK() {}

// Empty so that Esc does not end the dialog.
void CRovizaLogin::OnCancel() {}

void CRovizaLogin::DrawLayeredBackground()
{
    CWindowDC windowDC(this);
    CDC memDC;
    memDC.CreateCompatibleDC(&windowDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&windowDC, static_cast<int>(m_nBgWidth), static_cast<int>(m_nBgHeight));
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);

    CRect window;
    GetWindowRect(&window);
    POINT destination = {window.left, window.top};

    {
        Gdiplus::Graphics graphics(memDC.m_hDC);
        if (Usable(m_pBackground)) {
            const Gdiplus::Point corners[3] = {Gdiplus::Point(0, 0), Gdiplus::Point(static_cast<INT>(m_nBgWidth), 0),
                                               Gdiplus::Point(0, static_cast<INT>(m_nBgHeight))};
            graphics.DrawImage(m_pBackground, corners, 3);
        } else {
            Gdiplus::SolidBrush face(Gdiplus::Color(255, kFallbackFace[0], kFallbackFace[1], kFallbackFace[2]));
            graphics.FillRectangle(&face, 0, 0, static_cast<INT>(m_nBgWidth), static_cast<INT>(m_nBgHeight));
        }
        DrawVersionText(graphics);
    }

    if (!(GetExStyle() & WS_EX_LAYERED))
        ModifyStyleEx(0, WS_EX_LAYERED);

    SIZE size = {static_cast<LONG>(m_nBgWidth), static_cast<LONG>(m_nBgHeight)};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(&windowDC, &destination, &size, &memDC, &source, 0xFFFFFFFF, &blend, ULW_ALPHA);

    memDC.SelectObject(pOldBitmap);
}

void CRovizaLogin::OnSysCommand(UINT nID, LPARAM lParam)
{
    // If the question is declined, the command goes on to CDialog, where closing ends in the empty
    // OnCancel and the launcher stays open.
    if (nID == SC_CLOSE && AskCloseQuestion())
        ExitProcess(0); // at once: no window is torn down and the main frame never shows
    CDialog::OnSysCommand(nID, lParam);
}

LRESULT CRovizaLogin::OnNcHitTest(CPoint point)
{
    // Every visible pixel drags the launcher.
    LRESULT hit = CDialog::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

// The version sits on the picture's plaque at the bottom right. A per-pixel layered window shows
// only the picture handed to UpdateLayeredWindow, never what a WM_PAINT handler draws, so the text
// is part of that picture; the window takes the picture's size, so its edges are the client's.
void CRovizaLogin::DrawVersionText(Gdiplus::Graphics& graphics) const
{
    std::unique_ptr<Gdiplus::Font> font = CreateArialFont(10, Gdiplus::FontStyleRegular);
    Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(m_nBgWidth) - 60, static_cast<Gdiplus::REAL>(m_nBgHeight) - 33,
                          200, 31);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF, 0xCB, 0xAE, 0x5B));
    Gdiplus::StringFormat format(0, 0);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);

    WCHAR modulePath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    CString version = GetFileVersionString(modulePath);
    graphics.DrawString(version, version.GetLength(), font.get(), layout, &format, &brush);
}

void CRovizaLogin::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CDialog::OnWindowPosChanged(lpwndpos);
    // The null test covers the moves and resizes made before the popup exists, and a launcher that
    // was given no factory.
    if (m_pLoginPopup != nullptr)
        m_pLoginPopup->AlignToLauncher(); // the popup follows the launcher when it is dragged
}
