/*
 * Binds control objects to a dialog's child windows. A missing or already bound control throws
 * Failure, so later steps of the same exchange do not run.
 */
#include "platform/afx/cdataexchange.h"

#include <cstdio>

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == nullptr) {
        std::fprintf(stderr, "morvane: dialog data exchange: the dialog has no control %d\n", nIDC);
        // Fail throws, so callers of PrepareCtrl never receive a null handle.
        Fail();
    }
    return hWndCtrl;
}

void CDataExchange::Fail() { throw Failure{}; }

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd != nullptr)
        return;  // bound by an earlier exchange
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) {
        std::fprintf(stderr, "morvane: dialog data exchange: control %d is already bound to another object\n", nIDC);
        pDX->Fail();
    }
}
