// File version information (the version resource) of any executable on disk: the version
// record is read from the ".morvane_rsrc" section of the file's ELF image.
//
// The block handed out by GetFileVersionInfoW is a tree of nodes, walked by VerQueryValueW:
//   "\\"                                    VS_FIXEDFILEINFO
//   "\\VarFileInfo\\Translation"            array of (language, code page) WORD pairs
//   "\\StringFileInfo\\llllcccc\\<key>"     wide text, for each translation's string table
#pragma once

#include "platform/core/wintypes.h"

// Same values as in resource.h (identical redefinitions are allowed).
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_APP 0x00000001u

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// Size of the version block of `fileName`, 0 when the file has none (GetLastError 1813) or
// cannot be read (the file error). `handle`, when given, is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the version block into `data` (at most `length` bytes); FALSE when there is none.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// Finds `subBlock` in a block from GetFileVersionInfoW. On success *buffer points into the
// block and *length is the value's size: bytes for binary values, characters (with the
// terminator) for text.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);
