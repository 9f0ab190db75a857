// Which role a start of the executable plays, decided from its raw command line alone.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

enum class AppRole {
    ConfirmUninstall, // the line ends with "-u"
    RunUninstall,     // the line begins with "-u"
    GameWindow,       // "-frameWnd=" with a non-zero handle
    Normal,
};

struct RoleChoice {
    // The line begins with "-d" and is longer than that: FinishUpdate runs first, and when it
    // comes back start-up goes on with `role` (game window or normal).
    bool finishUpdateFirst = false;
    AppRole role = AppRole::Normal;
    INT_PTR frameHandle = 0; // the main frame of another client, for the game window
    CString gameUrl;
};

// The role of the whole raw command line, taken exactly as the system gives it (no splitting,
// unquoting or trimming).
RoleChoice ChooseRole(const CString& commandLine);
