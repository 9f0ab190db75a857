// Basic Windows data types, as the client code is written against them.
// Sizes follow the Windows LLP64 model where the client depends on them:
// LONG and DWORD are 32 bits, pointer-sized types follow the pointer.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = std::size_t;
using HRESULT = std::int32_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;

using CHAR = char;
using WCHAR = wchar_t;
using TCHAR = wchar_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;

#ifndef TRUE
// The guards keep a definition that another header has already made.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260

// Calling-convention markers of the Windows declarations; one convention on this platform.
#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef APIENTRY
#define APIENTRY
#endif

// The result is unsigned, so a negative coordinate packed into a message parameter needs a cast to
// SHORT: -5 comes back as 65531 otherwise.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
// The first argument is the low half: MAKELONG(0x5678, 0x1234) is 0x12345678. The high half is
// widened to DWORD before the shift, so a set top bit does not overflow a signed int.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The DWORD step stops sign extension where pointers have 64 bits: with a high half of 0x8000 the
// result is 0x80000000, with the upper 32 bits clear.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Carries a 16-bit id in the pointer itself. The result must be tested with IS_INTRESOURCE before
// it is read as a string, since it points at no text.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// Red is the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211. Cairo's 32-bit pixels hold red and
// blue the other way round, so a COLORREF cannot be stored as a pixel unchanged.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// The WORD cast removes blue before green is shifted down.
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// Handles are opaque pointers to distinct incomplete types, so that the compiler
// keeps a window handle from being passed where a bitmap is expected.
#define MORVANE_DECLARE_HANDLE(name) struct name##__; using name = name##__*
MORVANE_DECLARE_HANDLE(HWND);
MORVANE_DECLARE_HANDLE(HINSTANCE);
MORVANE_DECLARE_HANDLE(HDC);
MORVANE_DECLARE_HANDLE(HBITMAP);
MORVANE_DECLARE_HANDLE(HBRUSH);
MORVANE_DECLARE_HANDLE(HFONT);
MORVANE_DECLARE_HANDLE(HPEN);
MORVANE_DECLARE_HANDLE(HRGN);
MORVANE_DECLARE_HANDLE(HICON);
MORVANE_DECLARE_HANDLE(HCURSOR);
MORVANE_DECLARE_HANDLE(HMENU);
MORVANE_DECLARE_HANDLE(HACCEL);
MORVANE_DECLARE_HANDLE(HRSRC);
MORVANE_DECLARE_HANDLE(HKEY);
#undef MORVANE_DECLARE_HANDLE
using HANDLE = void*;
using HMODULE = HINSTANCE;
using HGLOBAL = HANDLE;
using HGDIOBJ = void*;
using LPHANDLE = HANDLE*;

// All bits set, and so different from null: a test for null does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// Width is right - left and height is bottom - top, so right and bottom lie just outside the area.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Both views share eight bytes, with LowPart first as a little-endian machine stores QuadPart. The
// sign is in HighPart: -1 is HighPart -1 and LowPart 0xFFFFFFFF.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

using LPFILETIME = FILETIME*;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

using LPSYSTEMTIME = SYSTEMTIME*;

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Compares field by field, the three leading numbers first and then the eight bytes.
inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// HRESULT values and tests.
#define S_OK ((HRESULT)0)
// A success code: SUCCEEDED is true for it, so only a direct comparison tells it from S_OK.
#define S_FALSE ((HRESULT)1)
// Where long has 64 bits this literal is positive; the cast to the 32-bit HRESULT makes it
// negative, which FAILED depends on.
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_HANDLE ((HRESULT)0x80070006L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Zero and values already negative pass unchanged. Other codes keep their low 16 bits under
// 0x8007: error 5 becomes 0x80070005, the same as E_ACCESSDENIED.
#define HRESULT_FROM_WIN32(x) ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000)))
