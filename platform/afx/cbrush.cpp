/*
 * Creates solid and pattern brushes through GDI and attaches the handle; a null pattern bitmap
 * gives FALSE without calling GDI.
 */
#include "platform/afx/cbrush.h"
#include "platform/afx/cbitmap.h"

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return pBitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->GetSafeHandle())));
}

int CBrush::GetLogBrush(LOGBRUSH* info) const
{
    return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), info);
}
