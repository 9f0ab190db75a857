// Resources of the running executable: FindResource / LoadResource / LockResource and the
// string table. The resource compiler (tools/rescomp) packs every resource into one blob that
// is linked into the executable's section ".morvane_rsrc"; it is mapped with the program, so
// resource bytes are served in place and stay valid for the life of the process.
//
// Module handles: null and GetModuleHandleW(nullptr) both mean the running executable; there are
// no other modules (any other handle: ERROR_RESOURCE_DATA_NOT_FOUND).
//
// Formats that callers read directly from LockResource:
//   PNG, ZIP and other custom types  the file bytes as they were given to the compiler
//   RT_GROUP_ICON                    a complete .ico file (header, directory, images)
//   RT_BITMAP                        a .bmp file without its 14-byte BITMAPFILEHEADER, that is
//                                    BITMAPINFOHEADER, colour table and pixels (as on Windows)
//   RT_DIALOG, RT_MENU, RT_ACCELERATOR  parse with platform/core/resource_templates.h
//   RT_VERSION                       read with platform/core/version.h
#pragma once

#include "platform/core/wintypes.h"

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// `name` and `type` are integer ids (MAKEINTRESOURCEW) or names; names compare without regard
// to case, and "#123" means the id 123. Null when missing (GetLastError: 1812/1813/1814).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);

// Copies string `id` into buffer (at most bufferMax - 1 characters plus terminator) and returns
// its length; a missing id gives 0 and an empty buffer. With bufferMax 0 the buffer receives a
// read-only pointer to the text (valid for the process's life) and the result is its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax);
