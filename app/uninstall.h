// The uninstaller's second stage: run from the uninstaller copy in the cache directory with
// "-u <installed executable>" as its whole command line.
#pragma once

#include "platform/core/cstring.h"

// Removes the shortcuts, the installed executable, the resource folder, the empty start-menu
// folders, the installation root (to the recycle bin) and the per-user profile key. Every step
// is tried whatever happened to the others; nothing is reported.
void RunUninstall(const CString& commandLine);

// The first stage's work after the user agreed: copies the running executable to the
// uninstaller copy (application-data folder + string 120) and starts it with
// "-u <running executable>".
void StartUninstallerCopy();
