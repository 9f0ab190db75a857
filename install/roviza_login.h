// CRovizaLogin: the launcher, the first window the user sees. A borderless picture with
// per-pixel transparency (PNG 319), centred on the screen, with the login popup kept exactly
// over it. Its initialisation also runs the first-start installation. Its only result is the
// game page's address, which the login popup stores in it before ending its modal loop.
#pragma once

#include "install/launcher_popup.h"
#include "platform/afx/afxwin.h"
#include "platform/gdiplus/gdiplus.h"
#include "res/resource.h"

class CRovizaLogin : public CDialog {
    DECLARE_DYNAMIC(CRovizaLogin)

public:
    enum { IDD = IDD_LAUNCHER };

    // pfnCreatePopup makes the login popup kept over the launcher (none when null).
    explicit CRovizaLogin(LauncherPopupFactory pfnCreatePopup);
    ~CRovizaLogin() override;

    CString GetGameUrl() const;

    // Starts decoding the launcher picture while the rest of the start-up goes on.
    static void PrepareBackground();

    CString m_strGameUrl;               // the game page; set by the login popup
    Gdiplus::Image* m_pBackground;      // owned: the launcher picture
    CLauncherPopup* m_pLoginPopup;      // owned
    UINT m_nBgWidth;
    UINT m_nBgHeight;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    // Neither Enter, nor Escape, nor the system's close request ends the launcher.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);

private:
    void DrawLayeredBackground();
    void DrawVersionText(Gdiplus::Graphics& graphics) const;

    LauncherPopupFactory m_pfnCreatePopup;
};
