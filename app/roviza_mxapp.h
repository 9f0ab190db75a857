// The application object: process-wide start-up shared by every role, the choice of the role
// from the raw command line, and the release of GDI+ at exit.
#pragma once

#include "platform/afx/cwinapp.h"
#include "platform/core/cstring.h"

class CRoviza_MxApp : public CWinApp {
public:
    CRoviza_MxApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Token of the GDI+ start-up, given back at exit.
    ULONG_PTR m_gdiplusToken = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

extern CRoviza_MxApp theApp;
