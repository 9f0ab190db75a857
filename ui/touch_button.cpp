#include "ui/touch_button.h"

#include "platform/afx/cclientdc.h"
#include "ui/mymemdc.h"

namespace {

// The hover look: every colour channel raised by 5 % and lifted by 0.05, alpha unchanged.
const Gdiplus::ColorMatrix kHoverMatrix = {{
    {1.05f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.05f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.05f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    {0.05f, 0.05f, 0.05f, 0.0f, 1.0f},
}};

// The tooltip's one tool: the whole button.
constexpr UINT_PTR kToolId = 1;

} // namespace

BEGIN_MESSAGE_MAP(CTouchButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CTouchButton::~CTouchButton()
{
    delete m_pHoverImage;
    delete m_pNormalImage;
    delete m_pPressedImage;
    if (m_pToolTip != nullptr) {
        m_pToolTip->DestroyWindow();
        delete m_pToolTip;
    }
    // The contexts let go of their bitmaps first, so the bitmaps can be deleted after them.
    m_dcBackground.DeleteDC();
    m_dcNormal.DeleteDC();
    m_dcPressed.DeleteDC();
    m_dcHover.DeleteDC();
}

void CTouchButton::SetImages(UINT nNormal, UINT nHover, UINT nPressed)
{
    // A repeated call replaces the pictures (the composed looks stay as they are).
    delete m_pHoverImage;
    delete m_pNormalImage;
    delete m_pPressedImage;
    m_pHoverImage = new CGdiPlusBitmapResource;
    m_pNormalImage = new CGdiPlusBitmapResource;
    m_pPressedImage = new CGdiPlusBitmapResource;
    m_pHoverImage->Load(nHover);
    m_pNormalImage->Load(nNormal);
    m_pPressedImage->Load(nPressed);
}

void CTouchButton::SetToolTipText(const CString& strText, BOOL bActivate)
{
    if (strText.IsEmpty())
        return;
    if (m_pToolTip == nullptr) {
        m_pToolTip = new CToolTipCtrl;
        m_pToolTip->Create(this, 0);
        m_pToolTip->Activate(TRUE);
    }
    m_strToolTip = strText;
    if (m_pToolTip->GetToolCount() == 0) {
        CRect rect;
        GetClientRect(&rect);
        m_pToolTip->AddTool(this, m_strToolTip, &rect, kToolId);
    }
    m_pToolTip->UpdateTipText(m_strToolTip, this, kToolId);
    m_pToolTip->SetDelayTime(TTDT_AUTOMATIC, 2000);
    m_pToolTip->Activate(bActivate);
}

void CTouchButton::PreSubclassWindow()
{
    ModifyStyle(0, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CTouchButton::PreTranslateMessage(MSG* pMsg)
{
    // The second click of a quick pair is an ordinary click, not a double-click notification.
    if (pMsg->hwnd == m_hWnd && pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    if (m_pToolTip != nullptr && ::IsWindow(m_pToolTip->m_hWnd))
        m_pToolTip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void CTouchButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
        m_pCurrentDC = &m_dcPressed;
    else if (m_bHover)
        m_pCurrentDC = &m_dcHover;
    else
        m_pCurrentDC = &m_dcNormal;
    if (m_pCurrentDC->m_hDC == nullptr)
        return;  // not composed yet: nothing to show
    CRect rect;
    GetClientRect(&rect);
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    pDC->BitBlt(0, 0, rect.Width(), rect.Height(), m_pCurrentDC, 0, 0, SRCCOPY);
}

BOOL CTouchButton::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the looks cover the whole button; erasing would only flicker
}

HBRUSH CTouchButton::CtlColor(CDC* pDC, UINT)
{
    if (m_bComposed || m_pHoverImage == nullptr || m_pNormalImage == nullptr || m_pPressedImage == nullptr)
        return nullptr;

    CRect rect;
    GetClientRect(&rect);
    const int w = rect.Width();
    const int h = rect.Height();
    // Declared in this order so the graphics object goes before the off-screen context, whose
    // destruction puts its last look onto the button's context (DrawItem paints over it at once).
    CMyMemDC memDC(pDC, rect);
    Gdiplus::Graphics graphics(memDC.m_hDC);

    if (m_dcBackground.m_hDC == nullptr) {
        // The parent's pixels under the button, taken once: later changes of the parent do
        // not show through.
        CWnd* pParent = GetParent();
        CClientDC parentDC(pParent);
        CRect window;
        GetWindowRect(&window);
        pParent->ScreenToClient(&window);
        m_dcBackground.CreateCompatibleDC(&parentDC);
        m_bmpBackground.CreateCompatibleBitmap(&parentDC, w, h);
        m_dcBackground.SelectObject(&m_bmpBackground);
        m_dcBackground.BitBlt(0, 0, w, h, &parentDC, window.left, window.top, SRCCOPY);
    }

    if (m_dcNormal.m_hDC == nullptr) {
        ComposeLook(memDC, graphics, m_pNormalImage, nullptr, m_dcNormal, m_bmpNormal, w, h);
        if (m_dcPressed.m_hDC == nullptr)
            ComposeLook(memDC, graphics, m_pPressedImage, nullptr, m_dcPressed, m_bmpPressed, w, h);
        if (m_dcHover.m_hDC == nullptr) {
            Gdiplus::ImageAttributes attributes;
            attributes.SetColorMatrix(&kHoverMatrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeDefault);
            ComposeLook(memDC, graphics, m_pHoverImage, &attributes, m_dcHover, m_bmpHover, w, h);
        }
    }

    if (m_pCurrentDC == nullptr)
        m_pCurrentDC = &m_dcNormal;
    m_bComposed = TRUE;
    return nullptr;  // the parent's own colour handling goes on unchanged
}

void CTouchButton::ComposeLook(CDC& memDC, Gdiplus::Graphics& graphics, CGdiPlusBitmapResource* pImage,
                               const Gdiplus::ImageAttributes* pAttributes, CDC& look, CBitmap& lookBitmap, int w,
                               int h)
{
    memDC.BitBlt(0, 0, w, h, &m_dcBackground, 0, 0, SRCCOPY);
    if (Gdiplus::Bitmap* picture = pImage->m_pBitmap) {
        // At the picture's own size from the top-left corner: never scaled, cut at the edge.
        const INT pw = static_cast<INT>(picture->GetWidth());
        const INT ph = static_cast<INT>(picture->GetHeight());
        graphics.DrawImage(picture, Gdiplus::Rect(0, 0, pw, ph), 0, 0, pw, ph, Gdiplus::UnitPixel, pAttributes);
    }
    look.CreateCompatibleDC(&memDC);
    lookBitmap.CreateCompatibleBitmap(&memDC, w, h);
    look.SelectObject(&lookBitmap);
    look.BitBlt(0, 0, w, h, &memDC, 0, 0, SRCCOPY);
}

void CTouchButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        m_bTracking = ::TrackMouseEvent(&track);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CTouchButton::OnMouseLeave()
{
    m_bTracking = FALSE;
    m_bHover = FALSE;
    Invalidate();
}

void CTouchButton::OnMouseHover(UINT, CPoint)
{
    m_bHover = TRUE;
    Invalidate();
    if (m_pToolTip != nullptr) {
        m_pToolTip->DestroyWindow();
        delete m_pToolTip;
        m_pToolTip = nullptr;
    }
    SetToolTipText(m_strToolTip, TRUE);
    if (m_pToolTip != nullptr && ::IsWindow(m_pToolTip->m_hWnd))
        m_pToolTip->Update();
}

BOOL CTouchButton::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
}
