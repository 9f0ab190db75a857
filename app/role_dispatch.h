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

// Whether the start goes straight into a role whose windows show web pages (the game window and
// the normal client), so that the web engine can be made ready while its first window is drawn.
// A start that finishes an update first is not one: that role ends the process when it succeeds.
bool ShowsWebPages(const RoleChoice& choice);
