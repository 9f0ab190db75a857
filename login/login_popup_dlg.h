// CLoginPopupDlg: the window the user logs in with. A colour-keyed pop-up kept exactly over the
// launcher: its background is the key colour, so only its two buttons and the web login form
// show over the launcher's picture. When the form reports the game's entry address it hands
// the address to the launcher and ends the launcher's modal loop.
#pragma once

#include "install/launcher_popup.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/cbrush.h"
#include "res/resource.h"
#include "ui/touch_button.h"

class CRovizaLogin;
class WebFormLogin;

class CLoginPopupDlg : public CLauncherPopup {
    DECLARE_DYNAMIC(CLoginPopupDlg)

public:
    enum { IDD = IDD_LOGIN_POPUP };

    explicit CLoginPopupDlg(CWnd* pParent);
    ~CLoginPopupDlg() override;

    // Moves the popup onto the launcher's top-left corner at 1600 × 800 and shows it.
    void AlignToLauncher() override;

    CRovizaLogin* m_pLauncher;     // not owned; null when the parent is not the launcher
    CTouchButton m_btnMinimize;    // IDC_POPUP_MINIMIZE
    CTouchButton m_btnClose;       // IDC_POPUP_CLOSE
    CBrush m_brushBackground;      // pattern of bitmap 318: the key colour everywhere
    WebFormLogin* m_pBrowser;      // owned

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    // The popup never closes itself through the dialog manager.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnBnClickedMinimize();
    afx_msg void OnBnClickedClose();
    afx_msg void OnLoginNavigated();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

private:
    // Hands a key to the web page's own accelerator handling; FALSE lets it go on as usual.
    BOOL ForwardKeyToPage(MSG* pMsg);
};
