// Shell folders, item id lists and change notification.
//
// Special folders are the XDG folders of the user (see special_folders.cpp for the mapping).
// An item id list here is our own simple form: one item holding the folder's absolute path as
// wide text, then the terminating zero-length item. It is allocated with CoTaskMemAlloc and
// freed with CoTaskMemFree or ILFree.
#pragma once

#include "platform/core/wintypes.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001A
#define CSIDL_INTERNET_CACHE 0x0020
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

#pragma pack(push, 1)
struct SHITEMID {
    USHORT cb; // size of this item, cb included; 0 ends the list
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// The path of a special folder into path (MAX_PATH characters). S_OK, E_INVALIDARG for a folder
// id that this platform does not know, E_FAIL when the folder cannot be determined or created.
// Like the folders of Windows, which always exist, the folder is created when it is missing
// (whether or not CSIDL_FLAG_CREATE is given).
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
// The same path into path (MAX_PATH characters), TRUE when found. With create FALSE a folder
// that does not exist is not made and gives FALSE.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create);
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* idList);
// Copies the file-system path of idList into path (MAX_PATH characters). FALSE for a null or
// malformed list, or a path that does not fit.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST idList, LPWSTR path);
void ILFree(LPITEMIDLIST idList);

// Change notification events and item flags.
#define SHCNE_RENAMEITEM 0x00000001
#define SHCNE_CREATE 0x00000002
#define SHCNE_DELETE 0x00000004
#define SHCNE_MKDIR 0x00000008
#define SHCNE_RMDIR 0x00000010
#define SHCNE_ATTRIBUTES 0x00000800
#define SHCNE_UPDATEDIR 0x00001000
#define SHCNE_UPDATEITEM 0x00002000
#define SHCNE_ASSOCCHANGED 0x08000000
#define SHCNE_INTERRUPT (static_cast<LONG>(0x80000000u))  // events are a 32-bit LONG
#define SHCNE_ALLEVENTS 0x7FFFFFFF

#define SHCNF_IDLIST 0x0000
#define SHCNF_PATHA 0x0001
#define SHCNF_PRINTERA 0x0002
#define SHCNF_DWORD 0x0003
#define SHCNF_PATHW 0x0005
#define SHCNF_PRINTERW 0x0006
#define SHCNF_TYPE 0x00FF
#define SHCNF_FLUSH 0x1000
#define SHCNF_FLUSHNOWAIT 0x3000
#define SHCNF_PATH SHCNF_PATHW

// Tells the shell that items changed. Linux file managers watch folders themselves (inotify),
// so there is nobody to tell: the call validates its arguments and appends the event to the
// process's change log (platform/shell/change_log.h), which is what tests and diagnostics read.
// It does not touch the file system.
void SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2);
