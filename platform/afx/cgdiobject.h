// The class library's GDI objects: a CGdiObject owns its handle and deletes it with itself.
// FromHandle gives the object bound to a handle by Attach, or else a temporary object of the
// right class (CBitmap, CBrush, CFont, CPen) that the calling thread owns until
// DeleteTempMap, which the idle processing calls.
#pragma once

#include "platform/afx/cgeometry.h"
#include "platform/gdi/gdi.h"

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    static CGdiObject* FromHandle(HGDIOBJ hObject);
    static void DeleteTempMap();

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    // Deletes the handle (stock objects are only let go) and leaves the object empty.
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObject(int count, LPVOID buffer) const;
    UINT GetObjectType() const;
};
