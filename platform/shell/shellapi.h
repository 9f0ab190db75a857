// Shell file operations.
//
// FO_DELETE is the operation this platform carries out: with FOF_ALLOWUNDO every item goes to
// the freedesktop trash ($XDG_DATA_HOME/Trash, restorable from any file manager); without it
// items are deleted, folders with their whole tree. There is no shell user interface, so the
// confirmation and error flags change nothing: nothing is ever shown.
#pragma once

#include "platform/core/wintypes.h"

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_WANTMAPPINGHANDLE 0x0020
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400
#define FOF_NO_UI (FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR)

using FILEOP_FLAGS = WORD;

struct SHFILEOPSTRUCTW {
    HWND hwnd;
    UINT wFunc;
    LPCWSTR pFrom; // list of paths, each null-terminated, the list ends with a second null
    LPCWSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCWSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCTW = SHFILEOPSTRUCTW*;

// 0 when every item was handled. Otherwise a Windows error code: ERROR_FILE_NOT_FOUND for an
// item that does not exist, ERROR_INVALID_PARAMETER for an empty list or an operation other than
// FO_DELETE, or the code of the failure (for instance ERROR_ACCESS_DENIED, or ERROR_NOT_SUPPORTED
// when the item's file system has no trash). Items after a failed one are not attempted.
int SHFileOperationW(LPSHFILEOPSTRUCTW operation);
