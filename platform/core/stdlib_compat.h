// The CRT's wide-string helpers and the kernel's lstr* calls the client uses.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdarg>
#include <cstddef>

using errno_t = int;
#define _TRUNCATE ((size_t)-1)
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

template <class T, size_t N>
constexpr size_t _countof(T (&)[N])
{
    return N;
}

// Leading blanks and a sign are accepted, digits are read up to the first other character,
// nothing readable gives 0; values beyond the type's range are clamped.
int _wtoi(const wchar_t* text);

// The secure copies: 0 on success; EINVAL for null arguments, ERANGE when the text does not fit
// (the destination is then left empty).
errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src);
errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src);
template <size_t N>
errno_t wcscpy_s(wchar_t (&dest)[N], const wchar_t* src)
{
    return wcscpy_s(dest, N, src);
}
template <size_t N>
errno_t wcscat_s(wchar_t (&dest)[N], const wchar_t* src)
{
    return wcscat_s(dest, N, src);
}

// Formatting with the class library's rules (%s wide, %S 8-bit, %ld 32-bit).
// swprintf_s: the count of characters written, or -1 (destination empty) when it does not fit.
int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...);
int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
// _snwprintf_s writes at most count characters (_TRUNCATE: as many as fit) and returns -1 when
// the text was cut.
int _snwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...);
template <size_t N, class... Args>
int swprintf_s(wchar_t (&buffer)[N], const wchar_t* format, Args... args)
{
    return swprintf_s(static_cast<wchar_t*>(buffer), N, format, args...);
}

int _wcsicmp(const wchar_t* a, const wchar_t* b);

int lstrlenW(LPCWSTR text);
// Copies at most maxLength-1 characters and always terminates.
LPWSTR lstrcpynW(LPWSTR dest, LPCWSTR src, int maxLength);
