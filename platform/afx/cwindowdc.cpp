/*
 * Borrows the whole window's context on construction and releases it on destruction.
 */
#include "platform/afx/cwindowdc.h"
#include "platform/user/winuser.h"

CWindowDC::CWindowDC(HWND hWnd) : m_hWnd(hWnd)
{
    Attach(::GetWindowDC(hWnd));
}

CWindowDC::~CWindowDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
