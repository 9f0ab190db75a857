// SDocEvtHandler: the game view's listener on the events of the page it shows. It answers the
// click on the document: the address of the clicked link, if any, goes to the debugger output.
#pragma once

#include "platform/afx/afxdisp.h"
#include "platform/afx/ccmdtarget.h"

class SDocEvtHandler : public CCmdTarget {
    DECLARE_DYNCREATE(SDocEvtHandler)

public:
    SDocEvtHandler();
    ~SDocEvtHandler() override;

    // The click on the document (dispatch id -600), with the event object (IHTMLEventObj).
    void OnClick(LPDISPATCH pEvtObj);

protected:
    DECLARE_MESSAGE_MAP()
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
};
