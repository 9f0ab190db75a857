#include "frame/menban_dlg.h"

#include "platform/afx/cpaintdc.h"
#include "ui/app_icon.h"
#include "res/resource.h"
#include "ui/arial_font.h"
#include "ui/load_png_image.h"

namespace {

constexpr UINT kBackgroundPng = 275;
constexpr UINT kFirstFramePng = 276;
constexpr BYTE kAlpha = 229;
constexpr int kTextWidth = 200;
constexpr int kTextHeight = 31;

} // namespace

IMPLEMENT_DYNAMIC(CMenbanDlg, CDialog)

BEGIN_MESSAGE_MAP(CMenbanDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CMenbanDlg::CMenbanDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_pBackground(nullptr), m_pFrames{}, m_pCurrent(nullptr), m_nFrame(0)
{
}

// The pictures live as long as the overlay: it is made once with the frame and deleted with it.
CMenbanDlg::~CMenbanDlg()
{
    // m_pCurrent only points at one of the frames, so deleting it as well would free that picture
    // twice.
    delete m_pBackground;
    for (Gdiplus::Image* frame : m_pFrames)
        delete frame;
}

BOOL CMenbanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetAppIcon(this);
    // Named by what it says: the frame's own title would make it a second window of that name,
    // and programs that look the frame up by its title (FindWindow) could find the overlay.
    CString waitText;
    waitText.LoadString(IDS_CLEANING_TEXT);
    SetWindowText(waitText);

    m_pBackground = LoadPngImage(kBackgroundPng);
    for (int i = 0; i < 4; ++i)
        m_pFrames[i] = LoadPngImage(kFirstFramePng + i);
    m_pCurrent = m_pFrames[0];
    m_nFrame = 1;

    // The whole window, text included, lets the frame show faintly through.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, kAlpha, LWA_ALPHA);
    return TRUE;
}

CRect CMenbanDlg::SpinnerRect(int W, int H) const
{
    // With no picture the rectangle is empty, so a timer step has nothing to invalidate.
    if (m_pCurrent == nullptr)
        return CRect(0, 0, 0, 0);
    // For a 1000 × 700 client and a 23 × 23 picture, x is 977 / 2 = 488 and y is 677 / 2 - 40 =
    // 298, so the spinner ends at 321, above the text box that starts at 334.
    const int w = static_cast<int>(m_pCurrent->GetWidth());
    const int h = static_cast<int>(m_pCurrent->GetHeight());
    const int x = (W - w) / 2;
    const int y = (H - h) / 2 - 40;
    return CRect(x, y, x + w, y + h);
}

void CMenbanDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();

    // Composed off-screen and copied in one blit.
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, W, H);
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
    {
        Gdiplus::Graphics graphics(memDC.m_hDC);
        if (m_pBackground != nullptr) {
            Gdiplus::TextureBrush background(m_pBackground);
            graphics.FillRectangle(&background, 0, 0, W, H);
        }
        if (m_pCurrent != nullptr) {
            const CRect spinner = SpinnerRect(W, H);
            graphics.DrawImage(m_pCurrent, spinner.left, spinner.top, spinner.Width(), spinner.Height());
        }
        CString text;
        text.LoadString(IDS_CLEANING_TEXT);
        std::unique_ptr<Gdiplus::Font> font = CreateArialFont(14, Gdiplus::FontStyleRegular);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
        Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF, 0xFF, 0xF5, 0xD3));
        const Gdiplus::RectF box(static_cast<Gdiplus::REAL>((W - kTextWidth) / 2),
                                 static_cast<Gdiplus::REAL>((H - kTextHeight) / 2), kTextWidth, kTextHeight);
        graphics.DrawString(text, text.GetLength(), font.get(), box, &format, &brush);
    }
    dc.BitBlt(0, 0, W, H, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
}

BOOL CMenbanDlg::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers every pixel
}

void CMenbanDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_SPINNER)
        return;
    // After the fourth frame the counter stands at 5 and wraps here. The first step selects frame
    // 1 again, because initialisation shows it and leaves the counter at 1.
    if (m_nFrame < 1 || m_nFrame > 4)
        m_nFrame = 1;
    m_pCurrent = m_pFrames[m_nFrame - 1];

    // Only the spinner's square is drawn again.
    CRect client;
    GetClientRect(&client);
    const CRect spinner = SpinnerRect(client.Width(), client.Height());
    InvalidateRect(&spinner, TRUE);
    UpdateWindow();
    ++m_nFrame;
}
