/*
 * Wraps a GDI bitmap handle: the create and load methods fill the inherited m_hObject, and the
 * HBITMAP conversion lends that handle out while the object keeps it.
 */
#pragma once

#include "platform/afx/cgdiobject.h"

class CDC;

class CBitmap : public CGdiObject {
public:
    static CBitmap* FromHandle(HBITMAP hBitmap);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    BOOL CreateCompatibleBitmap(CDC* pDC, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A bitmap resource (RT_BITMAP) of the running executable.
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCWSTR lpszResourceName);
    int GetBitmap(BITMAP* info) const;
    CSize GetBitmapDimension() const;
};
