// The class library's base of every object that handles messages and commands: it owns the
// message-map machinery (the map chain of the class and its bases) and the command routing.
#pragma once

#include "platform/afx/afxmsgmap.h"
#include "platform/afx/cobject.h"

struct AFX_CMDHANDLERINFO;
struct AFX_EVENTSINKMAP;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    // Routes a command (nCode CN_COMMAND for menus and accelerators, else the control's
    // notification code) to the first ON_COMMAND/ON_CONTROL entry of the map chain whose id
    // range holds nID. TRUE when an entry handled it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The first entry of the map chain (this class's map first, then its bases') for which
    // `matches` holds, or null.
    template <class Predicate>
    const AFX_MSGMAP_ENTRY* FindMessageEntry(Predicate matches) const
    {
        for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
             map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
                if (matches(*entry))
                    return entry;
            }
        }
        return nullptr;
    }

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The events of its controls a class handles (DECLARE_EVENTSINK_MAP); none unless declared.
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const { return nullptr; }
};
