// The client's settings file systemset.ini, in the res folder of the client directory
// (shared/client_paths.h), and the version text of an executable.
#pragma once

#include "platform/core/cstring.h"

// Reads one value of the settings file into a buffer of MAX_PATH characters (longer values are
// cut); a missing file, section or key gives defaultValue.
void ReadSetting(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer);
// Writes one value into the settings file; failures are silent (a missing folder is not created).
void WriteSetting(LPCWSTR section, LPCWSTR key, LPCWSTR value);
// The "FileVersion" text of the executable at path (the texts of all its translations back to
// back); "" when no file is there, "None VerSion Supprot" when it has no version information.
CString GetFileVersionString(LPCWSTR path);
