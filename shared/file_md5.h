// The MD5 digest of a file.
#pragma once

#include "platform/core/cstring.h"

// The file is read and hashed in pieces of this many bytes, whatever its size.
constexpr DWORD kFileMd5PieceSize = 256 * 1024;

// Appends the digest of the file's bytes to md5 as 32 lower-case hexadecimal digits; false (md5
// unchanged) when the file cannot be read or hashed. Any file size.
bool GetFileMd5(LPCWSTR path, CString& md5);
