/*
 * Creates bitmaps through GDI and hands each new handle to Attach, whose result becomes the
 * caller's success flag. Sizes are read back from the handle itself, so nothing is cached.
 */
#include "platform/afx/cbitmap.h"
#include "platform/afx/cdc.h"

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->GetSafeHdc() : nullptr, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    return ::GetObjectW(m_hObject, sizeof(BITMAP), info);
}

CSize CBitmap::GetBitmapDimension() const
{
    BITMAP info{};
    if (!GetBitmap(&info))
        return CSize();
    return CSize(info.bmWidth, info.bmHeight);
}
