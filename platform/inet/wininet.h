// WinInet HTTP over libsoup 3: a session handle from InternetOpenW, a request handle from
// InternetOpenUrlW (the request is sent and the response headers are read before it returns),
// the body through InternetReadFile. Calls are synchronous. Errors are reported with
// SetLastError and the ERROR_INTERNET_* codes below.
//
// Time-outs: INTERNET_OPTION_CONNECT_TIMEOUT and INTERNET_OPTION_RECEIVE_TIMEOUT (milliseconds,
// 30 seconds by default) bound every socket operation of a request, so a server that accepts
// the connection and never answers gives ERROR_INTERNET_TIMEOUT instead of a hang. libsoup
// counts whole seconds: the longer of the two, rounded up, applies to both.
//
// A call that blocks (InternetOpenUrlW, InternetReadFile) is stopped by closing its handle, or
// its session's, from another thread: it fails with ERROR_INTERNET_OPERATION_CANCELLED. That is
// how a caller puts an overall deadline on a request, which the time-outs above cannot: a server
// that sends one byte a second never lets a socket operation time out.
#pragma once

#include "platform/core/wintypes.h"

using HINTERNET = void*;
using LPHINTERNET = HINTERNET*;
using INTERNET_PORT = WORD;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3
#define INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY 4
#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG

#define INTERNET_FLAG_TRANSFER_ASCII 0x00000001u
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002u
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100u
#define INTERNET_FLAG_NO_COOKIES 0x00080000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000u
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_DONT_CACHE INTERNET_FLAG_NO_CACHE_WRITE
#define INTERNET_FLAG_EXISTING_CONNECT 0x20000000u
#define INTERNET_FLAG_RELOAD 0x80000000u

#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6
#define INTERNET_OPTION_DATA_SEND_TIMEOUT 7
#define INTERNET_OPTION_DATA_RECEIVE_TIMEOUT 8

#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u
#define HTTP_QUERY_MODIFIER_FLAGS_MASK 0xF0000000u
#define HTTP_QUERY_HEADER_MASK 0x0000FFFFu

#define HTTP_STATUS_OK 200
#define HTTP_STATUS_NOT_FOUND 404
#define HTTP_STATUS_SERVER_ERROR 500

#define INTERNET_ERROR_BASE 12000
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_BAD_OPTION_LENGTH 12010L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_INTERNET_SEC_INVALID_CERT 12169L
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_REDIRECT_FAILED 12156L

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
// Sends a GET for url (http or https) and waits for the response headers. headers are extra
// request header lines ("Name: value", CR LF separated); headersLength -1 means null-terminated.
HINTERNET InternetOpenUrlW(HINTERNET internet, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context);
// Text answers are wide strings; *bufferLength is in bytes (on success without the terminator,
// on ERROR_INSUFFICIENT_BUFFER the size needed with it). HTTP_QUERY_FLAG_NUMBER gives a DWORD.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// Reads until the buffer is full or the body ends; *bytesRead 0 with TRUE is the end.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL InternetCloseHandle(HINTERNET internet);
// Time-out options (DWORD milliseconds) on a session handle; they apply to its later requests.
BOOL InternetSetOptionW(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);
BOOL InternetQueryOptionW(HINTERNET internet, DWORD option, LPVOID buffer, LPDWORD bufferLength);

// ---- The URL cache ----
// The cache of the process's web engine, entry by entry: one entry per (site, kind of data)
// record the engine keeps, so its source "URL" names the kind and the site, e.g.
// "Cookie:127.0.0.1" or "DiskCache:127.0.0.1". Cookie records carry COOKIE_CACHE_ENTRY; every
// other kind (disk and memory cache, application caches, service workers) is a
// NORMAL_CACHE_ENTRY whose deletion makes the engine fetch that site's resources again.
// Without a web engine in the process the cache is empty. Callable from any thread.
#define NORMAL_CACHE_ENTRY 0x00000001u
#define STICKY_CACHE_ENTRY 0x00000004u
#define COOKIE_CACHE_ENTRY 0x00100000u
#define URLHISTORY_CACHE_ENTRY 0x00200000u

struct INTERNET_CACHE_ENTRY_INFOW {
    DWORD dwStructSize;
    LPWSTR lpszSourceUrlName;
    LPWSTR lpszLocalFileName; // always null: records are not single files
    DWORD CacheEntryType;
    DWORD dwUseCount;
    DWORD dwHitRate;
    DWORD dwSizeLow;
    DWORD dwSizeHigh;
    FILETIME LastModifiedTime;
    FILETIME ExpireTime;
    FILETIME LastAccessTime;
    FILETIME LastSyncTime;
    LPWSTR lpHeaderInfo;
    DWORD dwHeaderInfoSize;
    LPWSTR lpszFileExtension;
    union {
        DWORD dwReserved;
        DWORD dwExemptDelta;
    };
};
using LPINTERNET_CACHE_ENTRY_INFOW = INTERNET_CACHE_ENTRY_INFOW*;

// searchPattern: null (or "") for every entry, "cookie:" for the cookies; any other text
// selects the entries whose source URL starts with it (case ignored). The entry and its
// strings are written to entryInfo; *entryInfoSize is its size in bytes. Too small a buffer
// (null included) fails with ERROR_INSUFFICIENT_BUFFER and the size needed in *entryInfoSize;
// FindFirst then returns no handle and must be called again, FindNext stays on the entry.
// No (further) entry: ERROR_NO_MORE_ITEMS.
HANDLE FindFirstUrlCacheEntryW(LPCWSTR searchPattern, LPINTERNET_CACHE_ENTRY_INFOW entryInfo, LPDWORD entryInfoSize);
BOOL FindNextUrlCacheEntryW(HANDLE enumHandle, LPINTERNET_CACHE_ENTRY_INFOW entryInfo, LPDWORD entryInfoSize);
BOOL FindCloseUrlCache(HANDLE enumHandle);
// Removes the record behind sourceUrl from the engine; ERROR_FILE_NOT_FOUND when there is none.
BOOL DeleteUrlCacheEntryW(LPCWSTR sourceUrl);
