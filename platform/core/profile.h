// Private-profile (INI) files with the Windows rules: section and key names compare without case,
// blanks around names and values are trimmed, a value in matching quotes loses them, a missing
// file, section or key gives the default. Files are 8-bit text, UTF-8 here; lines that a write
// does not touch (comments, other keys, their line ends) are kept byte for byte. A write
// replaces the file in one step and is serialised against other writers of the same folder; the
// folder itself is never created.
#pragma once

#include "platform/core/wintypes.h"

// Copies the value (or, with a null key, the section's key names; with a null section, the section
// names, each ended by a null and the list by one more) into the buffer, cut to fit. Returns the
// number of characters copied without the final null (size-1 when a value was cut, size-2 for a cut list).
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString, DWORD size,
                               LPCWSTR fileName);
// A null value deletes the key; a null key deletes the whole section.
BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR value, LPCWSTR fileName);
// The value read as a decimal integer (leading blanks and sign accepted); the default when the key is missing or empty.
UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName);
