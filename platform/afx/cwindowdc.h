#pragma once

#include "platform/afx/cdc.h"

// A context of the whole window, frame included (GetWindowDC), released when destroyed.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    explicit CWindowDC(HWND hWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
