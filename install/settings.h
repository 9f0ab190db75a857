// The client's paths and its settings file systemset.ini.
//
// The client directory is the installation directory with a trailing backslash:
// application data + "\" + platform name + game key + "\" + game key + "\". The settings file
// that the first start unpacks into the installation's res folder is therefore the one read and
// written here, and the update log lands in that same res folder.
#pragma once

#include "platform/core/cstring.h"

// The client directory, ending with a backslash. Computed on the first call and kept for the
// life of the process.
CString GetClientDir();
// Reads one value of the settings file into a buffer of MAX_PATH characters (longer values are
// cut); a missing file, section or key gives defaultValue.
void ReadSetting(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer);
// Writes one value into the settings file; failures are silent (a missing folder is not created).
void WriteSetting(LPCWSTR section, LPCWSTR key, LPCWSTR value);
// The "FileVersion" text of the executable at path (the texts of all its translations back to
// back); "" when no file is there, "None VerSion Supprot" when it has no version information.
CString GetFileVersionString(LPCWSTR path);
