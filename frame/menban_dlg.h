// CMenbanDlg: the waiting veil over the main frame during a cache cleaning. A borderless,
// 90 % opaque pop-up that shows a four-frame spinner and the text of string 116. The frame
// creates it hidden and owns it; the cache cleaning places, shows and hides it and runs its
// animation timer. The overlay never moves, sizes, shows or hides itself.
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/gdiplus/gdiplus.h"
#include "res/resource.h"

// The spinner's timer on the overlay window, set and killed by the cache cleaning.
#define TIMER_SPINNER 5000

class CMenbanDlg : public CDialog {
    DECLARE_DYNAMIC(CMenbanDlg)

public:
    enum { IDD = IDD_OVERLAY };

    explicit CMenbanDlg(CWnd* pParent = nullptr);
    ~CMenbanDlg() override;

    Gdiplus::Image* m_pBackground;  // PNG 275, a 1 × 1 tile
    Gdiplus::Image* m_pFrames[4];   // PNG 276-279, 23 × 23 each
    Gdiplus::Image* m_pCurrent;     // not owned: the frame the next paint draws
    int m_nFrame;                   // 1-4: the frame the next timer step selects

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

private:
    // Where m_pCurrent is drawn in a client area of W × H: centred, 40 pixels above the middle.
    CRect SpinnerRect(int W, int H) const;
};
