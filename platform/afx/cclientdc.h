#pragma once

#include "platform/afx/cdc.h"

// A window's client-area context (GetDC), released when destroyed.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    explicit CClientDC(HWND hWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};
