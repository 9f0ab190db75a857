// CGameWndDlg: the only window of a game-window process. A borderless child dialog that makes
// itself a child of the main frame of another client process, shows the game page there below
// the frame's title strip, and goes when the frame asks it to or when the frame is gone (its
// watch thread looks once a second).
#pragma once

#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CMyHtmlView;

class CGameWndDlg : public CDialog {
public:
    enum { IDD = IDD_GAME_WINDOW };

    CGameWndDlg(HWND hFrameWnd, const CString& strGameUrl);
    ~CGameWndDlg() override;

    CMyHtmlView* m_pHtmlView;  // owned: the game view; null before initialisation and after closing
    HWND m_hFrameWnd;          // the main frame of the other process
    CString m_strGameUrl;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGameWndRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGameWndLayout(WPARAM wParam, LPARAM lParam);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

private:
    // Destroys and deletes the game view, if there is one (closing, and the dialog's end).
    void DestroyGameView();
};

// Polls the frame window once a second; when it is gone, closes the game window and, a second
// later, ends the process whether or not the closing has finished.
DWORD WINAPI FrameWatchThread(LPVOID pParam);
