// CRoviza_MxDlg: the client's main window. A captionless skinned dialog with its own 30-pixel
// title strip and nine image buttons, the game page in a child view below the strip, and window
// modes of its own making: maximised above the taskbar, restored at 1000 × 700, full screen.
// Its initialisation runs the launcher first and shows the game page the login led to.
#pragma once

#include "frame/tray_icon.h"
#include "shared/game_window_messages.h"
#include "platform/afx/afxwin.h"
#include "platform/gdiplus/gdiplus.h"
#include "ui/touch_button.h"

class CMenbanDlg;
class CMyHtmlView;

class CRoviza_MxDlg : public CDialog {
public:
    enum { IDD = 101 };

    CRoviza_MxDlg();
    ~CRoviza_MxDlg() override;

    CTouchButton m_btnClose;        // 1001
    CTouchButton m_btnMaximize;     // 1008
    CTouchButton m_btnRestore;      // 1002
    CTouchButton m_btnMinimize;     // 1003
    CTouchButton m_btnServer;       // 1007
    CTouchButton m_btnBossKey;      // 1005
    CTouchButton m_btnFullScreen;   // 1004
    CTouchButton m_btnRefresh;      // 1021
    CTouchButton m_btnClearCache;   // 1030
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
