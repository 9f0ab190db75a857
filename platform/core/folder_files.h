// Files of one folder, reached through a handle of that folder instead of a path: the shape of
// the native Windows calls that take a root-directory handle. A walk made of these calls stays in
// its tree even when a folder in it is swapped for a link while it runs (as rm -rf walks: every
// step opens one name inside a folder already open, and no step ever follows a link).
//
// Names are single entry names as a listing reports them (no separator, not "." or ".."), taken
// as they are: unlike the path calls, a final ".lnk" is not mapped.
#pragma once

#include "platform/core/files.h"

// Opens a folder. With hParent null, pszName is a path (either separator); otherwise it is the
// name of a folder inside hParent. A link is never followed, not even as the last part of a
// path: a link, like a file, in the folder's place fails with ERROR_DIRECTORY. Close with
// CloseHandle.
HANDLE OpenFolderW(HANDLE hParent, LPCWSTR pszName);

// Lists the folder as FindFirstFileW lists "folder\*.*": ".", "..", then the names in byte order.
// An entry tells its name and kind only: FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_REPARSE_POINT
// for a link (whatever it points to) or FILE_ATTRIBUTE_ARCHIVE, with FILE_ATTRIBUTE_HIDDEN for a
// dot name; sizes, times and the read-only bit are not read (GetFileAttributesInFolderW tells
// that). Go on with FindNextFileW and end with FindClose.
HANDLE FindFirstFileInFolderW(HANDLE hFolder, LPWIN32_FIND_DATAW pFindData);

// As GetFileAttributesW and SetFileAttributesW, for an entry of the folder; a link is reported
// as FILE_ATTRIBUTE_REPARSE_POINT and is never changed itself, nor what it points to.
DWORD GetFileAttributesInFolderW(HANDLE hFolder, LPCWSTR pszName);
BOOL SetFileAttributesInFolderW(HANDLE hFolder, LPCWSTR pszName, DWORD dwFileAttributes);

// As DeleteFileW for an entry of the folder: a file or a link (never what it points to) is
// deleted; a file held open without sharing stays (ERROR_SHARING_VIOLATION); a folder is refused
// (ERROR_ACCESS_DENIED).
BOOL DeleteFileInFolderW(HANDLE hFolder, LPCWSTR pszName);

// As RemoveDirectoryW for an empty folder inside the folder; a link is refused (ERROR_DIRECTORY).
BOOL RemoveDirectoryInFolderW(HANDLE hFolder, LPCWSTR pszName);
