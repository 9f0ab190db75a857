/*
 * Borrows a window's context with GetDC and gives it back with ReleaseDC.
 */
#include "platform/afx/cclientdc.h"
#include "platform/user/winuser.h"

CClientDC::CClientDC(HWND hWnd) : m_hWnd(hWnd)
{
    Attach(::GetDC(hWnd));
}

CClientDC::~CClientDC()
{
    // Detach empties the object first, so ~CDC finds no handle to delete.
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
