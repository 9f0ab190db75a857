// The MD5 digest of a file.
#pragma once

#include "platform/core/cstring.h"

// Appends the digest of the file's bytes to md5 as 32 lower-case hexadecimal digits; false (md5
// unchanged) when the file cannot be read or hashed. Files of 4 GiB or more are not supported.
bool GetFileMd5(LPCWSTR path, CString& md5);
