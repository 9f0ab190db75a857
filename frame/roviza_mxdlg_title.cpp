// The frame's title strip: three PNG pieces composed off-screen and copied in one blit, and the
// nine image buttons placed in it.
#include "frame/roviza_mxdlg.h"

#include "platform/afx/cpaintdc.h"

namespace {

constexpr int kButtonTop = 3;

// One row of the layout table. The button is a pointer to member, so a single static table serves
// whichever frame applies it through this->*.
struct TitleButtonPlace {
    CTouchButton CRoviza_MxDlg::*button;
    int offsetFromRight; // x = client width - offset
    int width;
    int height;
};

} // namespace

void CRoviza_MxDlg::SetupTitleButtons()
{
    m_btnClose.SetImages(207, 208, 227);
    m_btnMaximize.SetImages(220, 213, 228);
    m_btnRestore.SetImages(221, 217, 229);
    m_btnMinimize.SetImages(209, 210, 230);
    m_btnServer.SetImages(211, 212, 231);
    m_btnServer.SetToolTipText(L"选择新的服务器", TRUE);
    m_btnBossKey.SetImages(223, 215, 233);
    m_btnBossKey.SetToolTipText(L"老板键（快捷键F10）", TRUE);
    m_btnFullScreen.SetImages(224, 214, 234);
    m_btnFullScreen.SetToolTipText(L"全屏/取消全屏（快捷键F11）", TRUE);
    m_btnRefresh.SetImages(226, 219, 236);
    m_btnRefresh.SetToolTipText(L"刷新", TRUE);
    m_btnClearCache.SetImages(252, 253, 261);
    m_btnClearCache.SetToolTipText(L"清除缓存", TRUE);
}

// Places the buttons from the right edge, so it has to run again whenever the client width
// changes. At a width of 1000 the close button starts at 1000 - 28 = 972 and the minimise button
// at 914. Maximise and restore both land at 943.
void CRoviza_MxDlg::LayoutTitleButtons()
{
    static const TitleButtonPlace places[] = {
        {&CRoviza_MxDlg::m_btnClose, 28, 28, 26},       {&CRoviza_MxDlg::m_btnMaximize, 57, 28, 26},
        {&CRoviza_MxDlg::m_btnRestore, 57, 28, 26},     {&CRoviza_MxDlg::m_btnMinimize, 86, 28, 26},
        {&CRoviza_MxDlg::m_btnFullScreen, 192, 85, 24}, {&CRoviza_MxDlg::m_btnBossKey, 294, 97, 24},
        {&CRoviza_MxDlg::m_btnClearCache, 384, 85, 24}, {&CRoviza_MxDlg::m_btnRefresh, 458, 78, 24},
        {&CRoviza_MxDlg::m_btnServer, 522, 59, 24},
    };
    CRect client;
    GetClientRect(&client);
    for (const TitleButtonPlace& place : places)
        (this->*place.button)
            .SetWindowPos(nullptr, client.Width() - place.offsetFromRight, kButtonTop, place.width, place.height,
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

// SW_SHOW makes maximise and restore visible on the same spot, so ShowRestoreButton or
// ShowMaximizeButton must follow, as in LeaveFullScreen.
void CRoviza_MxDlg::ShowTitleButtons(int nCmdShow)
{
    for (CTouchButton* button : {&m_btnClose, &m_btnMaximize, &m_btnRestore, &m_btnMinimize, &m_btnServer,
                                 &m_btnBossKey, &m_btnFullScreen, &m_btnRefresh, &m_btnClearCache})
        button->ShowWindow(nCmdShow);
}

void CRoviza_MxDlg::ShowRestoreButton()
{
    m_btnMaximize.ShowWindow(SW_HIDE);
    m_btnRestore.ShowWindow(SW_SHOW);
}

void CRoviza_MxDlg::ShowMaximizeButton()
{
    m_btnMaximize.ShowWindow(SW_SHOW);
    m_btnRestore.ShowWindow(SW_HIDE);
}

void CRoviza_MxDlg::InvalidateTitleStrip()
{
    CRect strip;
    GetClientRect(&strip);
    strip.bottom = strip.top + kTitleStripHeight;
    // TRUE asks for an erase, which is what redraws the strip; a repaint without it would leave
    // the old pixels.
    InvalidateRect(&strip, TRUE);
}

BOOL CRoviza_MxDlg::OnEraseBkgnd(CDC*)
{
    // Drawn here, on a paint context of the frame's own, and never by the system's erase.
    if (m_pTitleLeft == nullptr || m_pTitleMid == nullptr || m_pTitleRight == nullptr || m_bFullScreen)
        return TRUE;

    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();

    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // Made compatible with the paint context, because a new memory context holds a monochrome
    // bitmap and would give a monochrome strip.
    bitmap.CreateCompatibleBitmap(&dc, w, kTitleStripHeight);
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    {
        // The inner scope ends the Graphics object before the blit, so its drawing is finished and
        // it has let go of memDC when the bitmap is deselected.
        Gdiplus::Graphics graphics(memDC.m_hDC);
        Gdiplus::TextureBrush leftBrush(m_pTitleLeft);
        Gdiplus::TextureBrush midBrush(m_pTitleMid);
        Gdiplus::TextureBrush rightBrush(m_pTitleRight);

        const INT leftWidth = static_cast<INT>(m_pTitleLeft->GetWidth());
        const INT rightWidth = static_cast<INT>(m_pTitleRight->GetWidth());

        leftBrush.TranslateTransform(0, 0);
        graphics.FillRectangle(&leftBrush, 0, 0, leftWidth, static_cast<INT>(m_pTitleLeft->GetHeight()));

        const INT midX = leftWidth;
        // The middle piece takes what the ends leave: with w = 1000, a left image of 200 and a
        // right one of 300, it fills 500 pixels from x = 200.
        const INT midWidth = w - rightWidth - leftWidth;
        // A texture brush tiles from the origin of the surface, not of the rectangle; without the
        // shift the pattern would start partway through the image.
        midBrush.TranslateTransform(static_cast<Gdiplus::REAL>(midX), 0);
        graphics.FillRectangle(&midBrush, midX, 0, midWidth, static_cast<INT>(m_pTitleMid->GetHeight()));

        const INT rightX = w - rightWidth;
        rightBrush.TranslateTransform(static_cast<Gdiplus::REAL>(rightX), 0);
        graphics.FillRectangle(&rightBrush, rightX, 0, rightWidth, static_cast<INT>(m_pTitleRight->GetHeight()));
    }
    dc.BitBlt(0, 0, w, kTitleStripHeight, &memDC, 0, 0, SRCCOPY);
    // The bitmap must be out of the context before its destructor runs, since GDI does not delete
    // a selected bitmap.
    memDC.SelectObject(pOldBitmap);
    return TRUE;
}

void CRoviza_MxDlg::OnPaint()
{
    CDialog::OnPaint(); // nothing of its own: the strip is drawn on erase
}
