// CRoviza_MxDlg: the client's main window. A captionless skinned dialog with its own 30-pixel
// title strip and nine image buttons, the game page in a child view below the strip, and window
// modes of its own making: maximised above the taskbar, restored at 1000 × 700, full screen.
// Its initialisation runs the launcher first and shows the game page the login led to.
#pragma once

#include "frame/tray_icon.h"
#include "platform/afx/afxwin.h"
#include "platform/gdiplus/gdiplus.h"
#include "res/resource.h"
#include "shared/game_window_messages.h"
#include "ui/touch_button.h"

class CMenbanDlg;
class CMyHtmlView;

class CRoviza_MxDlg : public CDialog {
public:
    enum { IDD = IDD_MAIN_FRAME };

    CRoviza_MxDlg();
    ~CRoviza_MxDlg() override;

    CTouchButton m_btnClose;        // IDC_FRAME_CLOSE
    CTouchButton m_btnMaximize;     // IDC_FRAME_MAXIMIZE
    CTouchButton m_btnRestore;      // IDC_FRAME_RESTORE
    CTouchButton m_btnMinimize;     // IDC_FRAME_MINIMIZE
    CTouchButton m_btnServer;       // IDC_FRAME_SERVER
    CTouchButton m_btnBossKey;      // IDC_FRAME_BOSSKEY
    CTouchButton m_btnFullScreen;   // IDC_FRAME_FULLSCREEN
    CTouchButton m_btnRefresh;      // IDC_FRAME_REFRESH
    CTouchButton m_btnClearCache;   // IDC_FRAME_CLEARCACHE
    bool m_bFullScreen;
    bool m_bMaximized;              // the frame considers itself maximised above the taskbar
    TrayIcon m_tray;
    CMenbanDlg* m_pOverlay;         // owned: the veil over the frame during a cache cleaning
    CMyHtmlView* m_pHtmlView;       // owned: the game view
    HWND m_hGameWnd;                // not owned: an attached game window of another process
    CString m_strGameUrl;
    Gdiplus::Image* m_pTitleLeft;   // the title images live as long as the process
    Gdiplus::Image* m_pTitleMid;
    Gdiplus::Image* m_pTitleRight;
    INT m_bMinimized;               // last minimised by the frame's own minimise button
    HACCEL m_hAccel;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCancelCommand();
    afx_msg void OnBnClickedMaximize();
    afx_msg void OnBnClickedRestore();
    afx_msg void OnBnClickedMinimize();
    afx_msg void OnBnClickedFullScreen();
    afx_msg void OnBnClickedRefresh();
    afx_msg LRESULT OnGameWndAttach(WPARAM wParam, LPARAM lParam);
    // The tray, hot keys, exit, boss key and server re-selection (roviza_mxdlg_services.cpp).
    afx_msg LRESULT OnTrayIconNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2);
    afx_msg void OnBnClickedClose();
    afx_msg void OnBnClickedBossKey();
    afx_msg void OnBnClickedServer();
    afx_msg void OnTrayShowHide();
    afx_msg void OnTrayExit();
    afx_msg void OnAccelF5();
    // The cache cleaning (roviza_mxdlg_cache.cpp).
    afx_msg void OnBnClickedClearCache();
    afx_msg void OnCacheCleanDone();

    void SetupTitleButtons();
    void LayoutTitleButtons();
    void ShowTitleButtons(int nCmdShow);
    void LayoutGameView(bool bFullScreen);
    void FitAboveTaskbar();
    void EnterFullScreen();
    void LeaveFullScreen();
    void ConfirmExit();

private:
    // The boss key's hiding and the way back: into the tray, or onto the taskbar where no tray
    // shows the icon (roviza_mxdlg_services.cpp).
    void HideFromView();
    void ShowFromHiding();
    // Sends an attached game window WM_CLOSE and gives it 50 ms.
    void CloseGameWindow();
    // The title strip: the client area's top 30 pixels.
    void InvalidateTitleStrip();
    // Maximise and restore share one place: exactly one of them shows.
    void ShowRestoreButton();
    void ShowMaximizeButton();
    // The two modes the strip toggles between (start and double click, restore button and
    // double click): maximised above the taskbar with the restore button, or 1000 x 700 at the
    // centred place with the maximise button.
    void MaximizeAboveTaskbar();
    void RestoreToCentredPlace();

    bool m_bOleInitialized = false;
};
