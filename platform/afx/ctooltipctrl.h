// The tooltip control ("tooltips_class32"): a pop-up owned by a window that shows the text of
// the tool under the pointer after a delay. Mouse messages reach it through RelayEvent.
#pragma once

#include "platform/afx/cwnd.h"
#include "platform/user/commctrl.h"

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    // Tool texts are cut to this many characters.
    static constexpr int kMaxTipText = 1024;

    CToolTipCtrl() = default;

    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // nIDTool 0 makes the whole window pWnd the tool; else the tool is lpRectTool of pWnd.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const;
    void RelayEvent(LPMSG lpMsg);
    void Activate(BOOL bActivate);
    int SetMaxTipWidth(int iWidth);
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    void Update();

private:
    static TOOLINFOW ToolInfo(CWnd* pWnd, UINT_PTR nIDTool);
};
