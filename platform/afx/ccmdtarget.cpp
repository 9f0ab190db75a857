/*
 * Ends the message-map chain with an empty root map and dispatches commands by searching that
 * chain.
 */
#include "platform/afx/ccmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    // The null base function is what stops FindMessageEntry.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* /*pExtra*/, AFX_CMDHANDLERINFO* /*pHandlerInfo*/)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry([&](const AFX_MSGMAP_ENTRY& e) {
        // A range entry 100 to 110 with code 0 matches nID 105, nCode 0.
        return e.nMessage == WM_COMMAND && e.nCode == static_cast<UINT>(nCode) && e.nID <= nID && nID <= e.nLastID;
    });
    if (entry == nullptr)
        return FALSE;
    AFX_MSGCALL call{WM_COMMAND, MAKEWPARAM(nID, nCode), 0, nID, 0};
    // The thunk may still decline with FALSE.
    return entry->pfn(this, call);
}
