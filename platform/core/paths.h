// Windows-style paths at the POSIX boundary.
// The client composes paths with '\' (and sometimes '/'); every file call of the platform layer
// turns them into POSIX paths here, so the rules live in one place.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

// '\' and '/' are both separators; runs of them stay as they are (POSIX reads them as one).
// A final ".lnk" (any case) becomes ".desktop": shell links are stored as desktop entries, so a
// file call on "Foo.lnk" acts on "Foo.desktop".
std::string ToPosixPath(const wchar_t* path);
std::string ToPosixPath(const std::wstring& path);

// Like ToPosixPath, for a path that a file call is about to use. Fails with the Windows error set
// (ERROR_INVALID_PARAMETER for null, ERROR_PATH_NOT_FOUND for an empty path, ERROR_INVALID_NAME
// for characters Windows does not allow in names: '"', '<', '>', '|' and, unless wildcards are
// allowed, '*' and '?'; ERROR_FILENAME_EXCED_RANGE for MAX_PATH characters or more).
bool ResolveFilePath(const wchar_t* path, std::string& posixPath, bool allowWildcards = false);

// A POSIX path as the wide text the client sees (UTF-8 decoded).
std::wstring FromPosixPath(const std::string& posixPath);
