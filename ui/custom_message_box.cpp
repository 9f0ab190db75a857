#include "ui/custom_message_box.h"

#include "platform/afx/cpaintdc.h"
#include "ui/app_icon.h"
#include "ui/arial_font.h"
#include "ui/client_title.h"
#include "ui/load_png_image.h"

namespace {

constexpr int kBoxWidth = 256;
constexpr int kBoxHeight = 112;
constexpr UINT kBackgroundPng = 304;

} // namespace

IMPLEMENT_DYNAMIC(CCustomMessageBox, CDialog)

BEGIN_MESSAGE_MAP(CCustomMessageBox, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_BN_CLICKED(IDC_BOX_CLOSE, &CCustomMessageBox::OnBnClickedBoxClose)
END_MESSAGE_MAP()

CCustomMessageBox::CCustomMessageBox()
    : CDialog(IDD, nullptr), m_strTitle(L"温馨提示")
{
}

// The background was loaded for this box alone: it goes with the box, so showing many questions
// does not keep one picture per question.
CCustomMessageBox::~CCustomMessageBox()
{
    delete m_pBackground;
}

void CCustomMessageBox::SetTexts(const CString& strTitle, const CString& strText)
{
    m_strTitle = strTitle;
    m_strText = strText;
}

void CCustomMessageBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_BOX_CLOSE, m_btnBoxClose);
}

BOOL CCustomMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetAppIcon(this);

    SetWindowPos(nullptr, 0, 0, kBoxWidth, kBoxHeight, SWP_NOMOVE | SWP_NOZORDER);
    ModifyStyle(WS_CAPTION, WS_SYSMENU | WS_MINIMIZEBOX);
    // The taskbar and the window list name the box by its title line (an ownerless box, such as
    // the uninstall question, has a taskbar button of its own), else by the client.
    SetWindowText(m_strTitle.IsEmpty() ? ClientTitle() : m_strTitle);

    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();

    // The close button reaches 3 pixels beyond the right edge; its picture is smaller.
    m_btnBoxClose.MoveWindow(w - 25, 10, 28, 26);
    m_btnBoxClose.SetImages(316, 316, 316);
    m_btnOk.MoveWindow(45, h - 45, 82, 34);
    m_btnOk.SetImages(314, 313, 313);
    m_btnCancel.MoveWindow(137, h - 45, 82, 34);
    m_btnCancel.SetImages(312, 311, 311);

    delete m_pBackground;  // a second modal run of the same box loads it afresh
    m_pBackground = LoadPngImage(kBackgroundPng);

    // Not placed here: the modal run centres the box over its owner.
    return TRUE;
}

BOOL CCustomMessageBox::OnEraseBkgnd(CDC*)
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);

    // Composed off-screen and copied in one blit, so the box never shows half-drawn.
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    {
        Gdiplus::Graphics graphics(memDC.m_hDC);
        if (m_pBackground != nullptr)
            graphics.DrawImage(m_pBackground, 0, 0, static_cast<INT>(m_pBackground->GetWidth()),
                               static_cast<INT>(m_pBackground->GetHeight()));

        std::unique_ptr<Gdiplus::Font> titleFont = CreateArialFont(13, Gdiplus::FontStyleBold);
        std::unique_ptr<Gdiplus::Font> textFont = CreateArialFont(11, Gdiplus::FontStyleRegular);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);

        Gdiplus::SolidBrush titleBrush(Gdiplus::Color(255, 255, 255, 255));
        graphics.DrawString(m_strTitle, m_strTitle.GetLength(), titleFont.get(), Gdiplus::RectF(85, 7, 100, 25),
                            &format, &titleBrush);
        Gdiplus::SolidBrush textBrush(Gdiplus::Color(255, 255, 236, 247));
        graphics.DrawString(m_strText, m_strText.GetLength(), textFont.get(), Gdiplus::RectF(28, 33, 220, 30), &format,
                            &textBrush);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
    return TRUE;
}

LRESULT CCustomMessageBox::OnNcHitTest(CPoint point)
{
    // The whole background drags the box; the buttons keep their own hit-test.
    LRESULT hit = CDialog::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CCustomMessageBox::OnBnClickedBoxClose()
{
    OnCancel();
}
