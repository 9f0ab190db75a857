// Where the client keeps its files: the one place that answers "where does it install?".
//
// Every directory of the client is composed here from the application-data folder and the names
// of the string table (string 124, the platform name; string 117, the game key):
//   installation root   <application data>\Zelqomorvane
//   installation dir    <application data>\Zelqomorvane\morvane     (executable, res\)
//   client directory    the installation directory with a trailing backslash: the settings
//                       file and the update log live in its res folder, the same folder the
//                       first start unpacks the default settings into
//   cache directory     <application data>\cache
// Each path fits a buffer of MAX_PATH characters; a path that would not is returned empty, so a
// caller never works on a cut one.
#pragma once

#include "platform/core/cstring.h"

// The user's application-data folder (CSIDL_APPDATA), without a trailing separator; empty when
// the shell cannot tell it.
CString GetAppDataFolder();
// The platform's folder under application data: application data + "\" + string 124 +
// string 117, without a separator between the two names. Uninstalling removes it as a whole.
CString GetInstallRoot();
// The installation directory: installation root + "\" + string 117, no trailing separator.
CString GetInstallDir();
// The client directory, ending with a backslash. Computed on the first call and kept for the
// life of the process.
CString GetClientDir();
// The cache directory: application data + "\cache" (the uninstaller's copy, a leftover update).
CString GetCacheDir();
