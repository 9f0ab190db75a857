// Kept apart: loading needs the executable's resources.
#include "platform/afx/cbitmap.h"

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(nIDResource)));
}

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName)
{
    return Attach(::LoadBitmapW(nullptr, lpszResourceName));
}
