// Dialog data exchange: DoDataExchange binds members to the dialog's controls. DDX_Control
// subclasses a control object onto the template's child window the first time it runs.
#pragma once

#include "platform/afx/cwnd.h"

class CDataExchange {
public:
    // Thrown by Fail; UpdateData catches it and reports FALSE.
    struct Failure {};

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;

    // The dialog's control with that id; the exchange fails when there is none.
    HWND PrepareCtrl(int nIDC);
    // Ends the exchange as failed.
    [[noreturn]] void Fail();
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
