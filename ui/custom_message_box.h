// CCustomMessageBox: the skinned yes/no question (dialog template 164), 256 × 112 pixels,
// painted from one PNG background with a title line and a message. Run it with DoModal: IDOK
// means yes; the cancel and the close button give IDCANCEL.
#pragma once

#include "platform/afx/afxwin.h"
#include "res/resource.h"
#include "ui/touch_button.h"

class CCustomMessageBox : public CDialog {
    DECLARE_DYNAMIC(CCustomMessageBox)

public:
    enum { IDD = IDD_MESSAGE_BOX };

    CCustomMessageBox();
    ~CCustomMessageBox() override;

    void SetTexts(const CString& strTitle, const CString& strText);

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnBnClickedBoxClose();

    CTouchButton m_btnOk;
    CTouchButton m_btnCancel;
    CTouchButton m_btnBoxClose;
    Gdiplus::Image* m_pBackground = nullptr;  // loaded by OnInitDialog, freed with the box
    CString m_strTitle;
    CString m_strText;
};
