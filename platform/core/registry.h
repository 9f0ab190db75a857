// The registry over file-backed hives.
//
// HKEY_CURRENT_USER lives in $MORVANE_USER_HIVE_DIR/user.reg, by default
// $XDG_CONFIG_HOME/morvane-registry (XDG_CONFIG_HOME defaults to ~/.config).
// HKEY_LOCAL_MACHINE lives in $MORVANE_MACHINE_HIVE_DIR/machine.reg, by default
// /var/lib/morvane-registry, a system folder only root may write: like a user without
// administrator rights on Windows, anyone else gets ERROR_ACCESS_DENIED when writing there.
//
// Every call reads the hive file afresh. A write takes the hive's lock file, re-reads the hive,
// applies the change, writes a temporary file and renames it over the hive, so concurrent
// writers (threads or processes) never lose each other's values and a crash never leaves a
// half-written hive. A hive file that cannot be read as a hive is never overwritten: every call
// on it fails with ERROR_BADDB until someone repairs or removes it.
//
// The file is UTF-8 text: a header line, then "[Key\Path]" lines, each followed by its values as
// "name"=type:data. Names and texts escape '%', '"', '\', '[', ']', '=' and control characters as %XX.
#pragma once

#include "platform/core/wintypes.h"

using REGSAM = DWORD;
using LSTATUS = LONG;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE 0x20019u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

// All return ERROR_SUCCESS or a Windows error code (errors.h); they do not set the last error.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Creates the key and every missing key on the way to it.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM desired,
                        LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// REG_SZ and REG_EXPAND_SZ data are wide strings with their terminating null, size in bytes.
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// With data null, *dataSize receives the size. With a buffer smaller than the value, *dataSize
// receives the size and the result is ERROR_MORE_DATA.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED otherwise).
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Subkeys in name order. name receives at most *nameLength characters including the null.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD classLength, LPFILETIME lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize);
// The shell's variant: deletes the key with all its subkeys and values.
LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR subKey);
