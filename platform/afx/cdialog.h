// A dialog made from a dialog template: run modally with DoModal (the owner is disabled and a
// modal loop runs until EndDialog) or created modeless with Create. OnInitDialog binds member
// controls through DoDataExchange; the dialog manager's OK and cancel commands (Enter, Escape,
// the close request) arrive at OnOK and OnCancel.
#pragma once

#include "platform/afx/cwnd.h"

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    using CWnd::Create;
    // Modeless: creates the window from the template; without a parent the application's main
    // window owns it.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // The same from a template in memory (DLGTEMPLATE, or DLGTEMPLATEEX) that outlives the call.
    virtual BOOL CreateIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Makes the next DoModal build the dialog from a template in memory that outlives the run.
    BOOL InitModalIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Modal: creates the window, disables its owner (the parent, else the main window's last
    // active pop-up), runs the modal loop and destroys the window. Returns EndDialog's result,
    // or -1 when the window could not be created.
    virtual INT_PTR DoModal();

    // Calls UpdateData(FALSE); TRUE lets the dialog manager set the focus.
    virtual BOOL OnInitDialog();
    // Ends a modal run with nResult; hides a modeless dialog.
    void EndDialog(int nResult);
    // FALSE when an exchange failed (for instance a bound control is missing).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;

    // Keyboard and mouse input goes through the dialog manager (Tab, Enter, Escape).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Commands the dialog does not handle get a last chance at the application object.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // UpdateData(TRUE), then EndDialog(IDOK).
    virtual void OnOK();
    // EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    LPCTSTR m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATEW m_lpDialogTemplate = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateModeless(CWnd* pParentWnd);
    BOOL CreateFromTemplate(HWND hWndOwner);
    HWND ModalOwner() const;

    CString m_strTemplateName;  // storage of a named template
};

// The dialog procedure of every CDialog: it calls OnInitDialog; the rest goes through the
// message map.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
