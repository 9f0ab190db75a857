/*
 * Implements bounded wide-string copying, joining, formatting and comparison, plus text-to-integer
 * conversion, on top of the standard wide-character library. Number parsing has two stages: a
 * parse into long long, then a clamp to the result type. The _s calls measure the complete text
 * before writing it, so text that does not fit leaves an empty or deliberately cut string. The
 * formatting calls first render into a temporary std::wstring through FormatWide.
 */
#include "platform/core/stdlib_compat.h"

#include "platform/core/cstring.h"

#include <cerrno>
#include <climits>
#include <limits>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

long long parseInteger(const wchar_t* text)
{
    if (!text)
        return 0;
    const wchar_t* p = text;
    while (std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    unsigned long long value = 0;
    bool overflow = false;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        // Tested before multiplying, so value * 10 + 9 still fits in 64 bits. Once it trips, value
        // stops changing and the remaining digits are merely skipped.
        if (value > (ULLONG_MAX - 9) / 10)
            overflow = true;
        else
            value = value * 10 + static_cast<unsigned>(*p - L'0');
    }
    // The magnitude of LLONG_MIN is one above LLONG_MAX, so "-9223372036854775808" takes this
    // branch and still comes out exact, and the negation below cannot overflow.
    if (overflow || value > static_cast<unsigned long long>(LLONG_MAX))
        return negative ? LLONG_MIN : LLONG_MAX;
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

template <class T>
T clampTo(long long v)
{
    // For a 32-bit int, 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648.
    if (v < static_cast<long long>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v > static_cast<long long>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

int compareNoCase(const wchar_t* a, const wchar_t* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const wint_t ca = std::towlower(static_cast<wint_t>(a[i]));
        const wint_t cb = std::towlower(static_cast<wint_t>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // The characters are equal here, so a zero ends both strings. This is what stops _wcsicmp,
        // which passes the largest size_t as count.
        if (ca == 0)
            return 0;
    }
    return 0;
}

} // namespace

int _wtoi(const wchar_t* text) { return clampTo<int>(parseInteger(text)); }

errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src)
{
    if (!dest || size == 0)
        return EINVAL;
    if (!src) {
        dest[0] = L'\0';
        return EINVAL;
    }
    const size_t n = std::wcslen(src);
    if (n >= size) {
        dest[0] = L'\0';
        return ERANGE;
    }
    // n + 1 includes the terminator; wmemmove permits overlapping source and destination.
    std::wmemmove(dest, src, n + 1);
    return 0;
}

errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src)
{
    if (!dest || size == 0)
        return EINVAL;
    const size_t have = std::wcslen(dest);
    if (!src || have >= size) {
        dest[0] = L'\0';
        return EINVAL;
    }
    const size_t n = std::wcslen(src);
    // One slot is kept for the terminator: with size 8 and 5 characters present, 2 more fit and 3
    // give ERANGE.
    if (have + n >= size) {
        dest[0] = L'\0';
        return ERANGE;
    }
    std::wmemmove(dest + have, src, n + 1);
    return 0;
}

int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args)
{
    if (!buffer || size == 0 || !format)
        return -1;
    const std::wstring text = FormatWide(format, args);
    if (text.size() >= size) {
        buffer[0] = L'\0';
        return -1;
    }
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vswprintf_s(buffer, size, format, args);
    va_end(args);
    return n;
}

int _snwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...)
{
    if (!buffer || size == 0 || !format)
        return -1;
    va_list args;
    va_start(args, format);
    const std::wstring text = FormatWide(format, args);
    va_end(args);
    // With size 5, _TRUNCATE and "abcdef", limit is 4: the buffer receives "abcd" and the result
    // is -1.
    const size_t limit = count == _TRUNCATE ? size - 1 : count;
    if (text.size() <= limit && text.size() < size) {
        std::wmemcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<int>(text.size());
    }
    if (count != _TRUNCATE && count >= size) {
        buffer[0] = L'\0'; // the requested count itself does not fit: an error, not a cut
        return -1;
    }
    std::wmemcpy(buffer, text.c_str(), limit);
    buffer[limit] = L'\0';
    return -1;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) { return compareNoCase(a, b, static_cast<size_t>(-1)); }

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(std::wcslen(text)) : 0; }

LPWSTR lstrcpynW(LPWSTR dest, LPCWSTR src, int maxLength)
{
    if (!dest || maxLength <= 0)
        return dest;
    int i = 0;
    // A null src copies nothing, which leaves dest an empty string.
    for (; src && i < maxLength - 1 && src[i]; ++i)
        dest[i] = src[i];
    dest[i] = L'\0';
    return dest;
}
