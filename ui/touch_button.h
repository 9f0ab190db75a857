// CTouchButton: the skin's push button. An owner-drawn button that shows one of three PNG
// pictures (normal, hover, pressed) over a photograph of its parent's pixels, so transparent
// parts of a picture show the parent's skin. The looks are composed once, on the first
// reflected colour request before the first paint; afterwards painting is one blit.
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/afx/cdc.h"
#include "ui/gdiplus_bitmap_resource.h"

class CTouchButton : public CButton {
public:
    CTouchButton() = default;
    ~CTouchButton() override;

    // PNG resource ids in the order normal, hover, pressed. Call once, before the first paint.
    void SetImages(UINT nNormal, UINT nHover, UINT nPressed);
    // An empty text changes nothing; the first non-empty text creates the tooltip control.
    void SetToolTipText(const CString& strText, BOOL bActivate = TRUE);

protected:
    DECLARE_MESSAGE_MAP()
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

private:
    // Copies the background into the off-screen context, draws one picture over it and keeps
    // the result in a look context of its own.
    void ComposeLook(CDC& memDC, Gdiplus::Graphics& graphics, CGdiPlusBitmapResource* pImage,
                     const Gdiplus::ImageAttributes* pAttributes, CDC& look, CBitmap& lookBitmap, int w, int h);

    BOOL m_bComposed = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bTracking = FALSE;
    CGdiPlusBitmapResource* m_pHoverImage = nullptr;
    CGdiPlusBitmapResource* m_pNormalImage = nullptr;
    CGdiPlusBitmapResource* m_pPressedImage = nullptr;
    CString m_strToolTip;
    CToolTipCtrl* m_pToolTip = nullptr;
    CDC m_dcBackground;
    CDC m_dcNormal;
    CDC m_dcPressed;
    CDC m_dcHover;
    CDC* m_pCurrentDC = nullptr;

    // The bitmaps the contexts above keep selected for the button's life.
    CBitmap m_bmpBackground;
    CBitmap m_bmpNormal;
    CBitmap m_bmpPressed;
    CBitmap m_bmpHover;
};
