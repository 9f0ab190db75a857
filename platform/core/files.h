// File calls with Windows semantics over POSIX. Paths go through ToPosixPath (paths.h).
// Sharing: a file opened with share mode 0 holds an exclusive advisory lock (flock), any other
// share mode a shared one, so a second open through this layer that would violate "no sharing"
// fails with ERROR_SHARING_VIOLATION, in this process or another.
#pragma once

#include "platform/core/handles.h"
#include "platform/core/wintypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
// Reading a file's extended attributes: an access that reads no data, enough to ask the size.
#define FILE_READ_EA 0x00000008u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
// A symbolic link is reported as what it is, never as the file or folder it points to:
// FindFirstFileW and GetFileAttributesW give it this attribute alone (plus hidden for a dot
// name), so a walk that descends into FILE_ATTRIBUTE_DIRECTORY entries never leaves its tree,
// and DeleteFileW removes the link itself.
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

struct OVERLAPPED; // overlapped I/O is not offered: pass null
using LPOVERLAPPED = OVERLAPPED*;

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LPLONG distanceToMoveHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer, DWORD moveMethod);
// Without sizeHigh a file of 4 GiB or more cannot be described: INVALID_FILE_SIZE (ERROR_ARITHMETIC_OVERFLOW).
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime);
BOOL SetFileTime(HANDLE file, const FILETIME* creationTime, const FILETIME* lastAccessTime, const FILETIME* lastWriteTime);

// Replaces the target in one step (temporary file beside it, then rename), so a failure never
// leaves a half-written target; keeps the source's permission bits and modification time.
// A target that is a running executable or is open without sharing fails with ERROR_SHARING_VIOLATION.
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
BOOL DeleteFileW(LPCWSTR fileName);
BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryW(LPCWSTR pathName);
DWORD GetFileAttributesW(LPCWSTR fileName);
// FILE_ATTRIBUTE_READONLY clears or restores the write permission; the other bits have no POSIX
// counterpart and are accepted without effect, as Windows accepts them on any file.
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes);
BOOL PathFileExistsW(LPCWSTR path);
// Creates an empty file "<pathName>\\<first 3 characters of prefix><hex number>.TMP" under a number
// that names no file yet and returns that number (0 on failure). With a non-zero `unique` only
// the name is made: nothing is created or checked. `tempFileName` holds MAX_PATH characters.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);
// The process's current directory, without a trailing separator. Too small a buffer: the size
// needed (terminator included) and nothing written.
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);

// Directory searches.
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// The pattern is a folder and a name with '*' and '?' (case-insensitive; "*.*" matches every
// name). Like Windows, a folder other than the root lists "." and ".." first; the rest follows
// in name order.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE findFile);
// Windows wildcard match of one name, exported for the class library's finder.
bool MatchesWildcard(const wchar_t* pattern, const wchar_t* name);
