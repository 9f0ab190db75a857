// The names of the client's shortcuts and start-menu folders, from the string table. The
// installation creates them and the uninstaller removes them, so both take them from here.
#pragma once

#include "platform/core/cstring.h"

struct ShortcutNames {
    CString desktopLink;   // string 127 + ".lnk", or "%s《%s》%s.lnk" of strings 125, 102 and the suffix
    CString programLink;   // "《%s》%s.lnk" of string 102 and the suffix
    CString uninstallLink; // "%s.lnk" of string 109
    CString platformFolder; // string 105: the platform's start-menu folder
    CString gameFolder;     // string 102: the game's folder inside it
};

ShortcutNames LoadShortcutNames();
