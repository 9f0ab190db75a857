#include "platform/afx/cpaintdc.h"

CPaintDC::CPaintDC(HWND hWnd) : m_hWnd(hWnd)
{
    Attach(::BeginPaint(hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    if (m_hDC) {
        ::EndPaint(m_hWnd, &m_ps);  // ends the paint and gives the context back
        Detach();
    }
}
