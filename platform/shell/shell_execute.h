// ShellExecuteW: opening a file, folder or web address the way the desktop would.
//
//  - "iexplore.exe" (any case, with or without a folder) and the verb "open": the parameters
//    are a web address, which opens in the user's default web browser. Only http and https
//    addresses are accepted: a page that asks for a new window must not get a local file or
//    another program's handler started through this.
//  - An http or https address as the file: the default web browser as well.
//  - A document or folder that exists, with the verb "open" (or none) or "explore" (folders):
//    the application the desktop associates with it.
// Everything else fails cleanly. The result is greater than 32 on success, else one of the
// SE_ERR_* codes (which are also the Windows error codes of the same numbers).
#pragma once

#include "platform/core/wintypes.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);
