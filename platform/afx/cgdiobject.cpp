/*
 * Ties GDI handles to their C++ objects through one handle map. Attach enters an object as the
 * permanent one for its handle and Detach takes it out; FromHandle looks there first and otherwise
 * supplies a temporary object built by NewTemporary. Deletion goes through Detach, so the map
 * entry is gone before the handle is.
 */
#include "platform/afx/cgdiobject.h"
#include "platform/afx/cbitmap.h"
#include "platform/afx/cbrush.h"
#include "platform/afx/cfont.h"
#include "platform/afx/cpen.h"
#include "platform/afx/gdi_handle_map.h"

namespace {

afx_detail::GdiHandleMap<CGdiObject>& Map()
{
    // The map is never destroyed, so GDI objects with static lifetime can still detach themselves
    // while the program exits.
    static auto* map = new afx_detail::GdiHandleMap<CGdiObject>;
    return *map;
}

// A temporary object of the class that matches the handle's kind.
CGdiObject* NewTemporary(HGDIOBJ handle)
{
    CGdiObject* object;
    switch (GetObjectType(handle)) {
    case OBJ_BITMAP: object = new CBitmap; break;
    case OBJ_BRUSH: object = new CBrush; break;
    case OBJ_FONT: object = new CFont; break;
    case OBJ_PEN: object = new CPen; break;
    default: object = new CGdiObject; break;
    }
    // Set directly rather than by Attach, which would register the temporary object as a permanent
    // one.
    object->m_hObject = handle;
    return object;
}

}  // namespace

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (!hObject)
        return nullptr;
    if (CGdiObject* object = Map().LookupPermanent(hObject))
        return object;
    return Map().Temporary(hObject, [hObject] { return NewTemporary(hObject); });
}

void CGdiObject::DeleteTempMap()
{
    // The handles belong to someone else: only the objects go.
    Map().DeleteTemporaries([](CGdiObject* object) { object->m_hObject = nullptr; });
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // An object that already holds a handle refuses another, and a null handle from a failed
    // creation is refused too, so creation functions can return this result directly.
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    Map().AddPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    if (handle)
        Map().RemovePermanent(handle, this);
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detaching first leaves the object empty even if the system call fails, and keeps the map
    // from matching a later object that receives the same handle value.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index)
{
    return Attach(GetStockObject(index));
}

int CGdiObject::GetObject(int count, LPVOID buffer) const
{
    return ::GetObjectW(m_hObject, count, buffer);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}

// The casts in these four functions are unchecked, so the handle must be of the kind the class
// stands for.
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
CFont* CFont::FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
CPen* CPen::FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
