// CLauncherPopup: what the launcher knows of the window it keeps exactly over itself. The login
// subsystem builds on the launcher and supplies the real window (the login popup); the launcher
// creates it through the function it was given, keeps it aligned and destroys it.
#pragma once

#include "platform/afx/afxwin.h"

class CLauncherPopup : public CDialog {
    DECLARE_DYNAMIC(CLauncherPopup)

public:
    using CDialog::CDialog;

    // Moves the window onto the launcher's top-left corner and shows it.
    virtual void AlignToLauncher() = 0;
};

// Makes (does not create the window of) the popup for the launcher pLauncher; the caller owns it.
using LauncherPopupFactory = CLauncherPopup* (*)(CWnd* pLauncher);
