// printf-style formatting of wide text as the class library does it (%s takes a wide string):
// FormatWide and CString's Format, FormatV and AppendFormat.
#include "platform/core/cstring.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// A field width or precision with one more decimal digit, held at INT_MAX rather than overflowing.
int addDigit(int value, wchar_t digit)
{
    const int d = digit - L'0';
    return value > (INT_MAX - d) / 10 ? INT_MAX : value * 10 + d;
}

// Pads a formatted piece to the field width, left or right aligned.
void appendPadded(std::wstring& out, const std::wstring& piece, int width, bool leftAlign)
{
    const int pad = width - static_cast<int>(piece.size());
    if (pad > 0 && !leftAlign)
        out.append(static_cast<size_t>(pad), L' ');
    out += piece;
    if (pad > 0 && leftAlign)
        out.append(static_cast<size_t>(pad), L' ');
}

// One conversion by the C library, into a buffer that grows until the piece fits: a wide field
// or a long number is never dropped. Empty when the C library refuses the piece.
template <typename T>
std::wstring printPiece(const std::wstring& format, T value)
{
    std::vector<wchar_t> buffer(128);
    for (;;) {
        const int n = std::swprintf(buffer.data(), buffer.size(), format.c_str(), value);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        // swprintf gives -1 both for too small a buffer and for a piece it cannot write.
        if (buffer.size() >= (size_t(1) << 24))
            return std::wstring();
        buffer.resize(buffer.size() * 8);
    }
}

std::wstring formatNumber(const std::wstring& spec, va_list& args, wchar_t conv, int lengthBits)
{
    // spec holds "%" + flags + width + precision (with '*' already resolved).
    std::wstring fmt = spec;
    switch (conv) {
    case L'd':
    case L'i':
        if (lengthBits == 64) {
            fmt += L"lld";
            return printPiece(fmt, va_arg(args, long long));
        } else if (lengthBits == 0) {
            fmt += L"ld";
            return printPiece(fmt, va_arg(args, long));
        } else {
            // A 32-bit LONG and an int travel in the same slot.
            fmt += L"d";
            return printPiece(fmt, va_arg(args, int));
        }
    case L'u':
    case L'x':
    case L'X':
    case L'o':
        if (lengthBits == 64) {
            fmt += L"ll";
            fmt += conv;
            return printPiece(fmt, va_arg(args, unsigned long long));
        } else if (lengthBits == 0) {
            fmt += L"l";
            fmt += conv;
            return printPiece(fmt, static_cast<unsigned long>(va_arg(args, unsigned long)));
        } else {
            fmt += conv;
            return printPiece(fmt, va_arg(args, unsigned int));
        }
    default: // floating point
        fmt += conv;
        return printPiece(fmt, va_arg(args, double));
    }
}

} // namespace

std::wstring FormatWide(const wchar_t* format, va_list argsIn)
{
    std::wstring out;
    if (!format)
        return out;
    va_list args;
    va_copy(args, argsIn);
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == L'%') {
            out += L'%';
            continue;
        }
        std::wstring spec = L"%";
        bool leftAlign = false;
        while (*p == L'-' || *p == L'+' || *p == L' ' || *p == L'#' || *p == L'0') {
            if (*p == L'-')
                leftAlign = true;
            spec += *p++;
        }
        int width = 0;
        if (*p == L'*') {
            width = va_arg(args, int);
            if (width < 0) {
                leftAlign = true;
                spec += L'-';
                width = width == INT_MIN ? INT_MAX : -width;
            }
            spec += std::to_wstring(width);
            ++p;
        } else {
            while (std::iswdigit(*p)) {
                width = addDigit(width, *p);
                spec += *p++;
            }
        }
        int precision = -1;
        if (*p == L'.') {
            spec += *p++;
            precision = 0;
            if (*p == L'*') {
                precision = va_arg(args, int);
                // A negative precision counts as none at all.
                if (precision < 0) {
                    spec.pop_back();
                    precision = -1;
                } else {
                    spec += std::to_wstring(precision);
                }
                ++p;
            } else {
                while (std::iswdigit(*p)) {
                    precision = addDigit(precision, *p);
                    spec += *p++;
                }
            }
        }
        // Length: h (16), l (32-bit LONG), ll / I64 (64), I / z / t (pointer size, 0 = native long).
        int lengthBits = 32;
        bool wideChar = true; // for %c / %s: wide unless 'h' or upper-case conversion
        bool narrowForced = false;
        if (*p == L'h') {
            lengthBits = 16;
            narrowForced = true;
            ++p;
            if (*p == L'h')
                ++p;
        } else if (*p == L'l') {
            ++p;
            if (*p == L'l') {
                lengthBits = 64;
                ++p;
            }
        } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            lengthBits = 64;
            p += 3;
        } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
            p += 3;
        } else if (*p == L'I' || *p == L'z' || *p == L't' || *p == L'j') {
            lengthBits = 0;
            ++p;
        } else if (*p == L'w') {
            ++p;
        }
        const wchar_t conv = *p;
        if (conv == 0)
            break;
        switch (conv) {
        case L'd':
        case L'i':
        case L'u':
        case L'x':
        case L'X':
        case L'o':
            if (lengthBits == 16) {
                // Promoted to int; cut to 16 bits like the class library does.
                const int v = va_arg(args, int);
                out += printPiece(spec + conv, (conv == L'd' || conv == L'i') ? static_cast<int>(static_cast<short>(v))
                                                                               : static_cast<int>(static_cast<unsigned short>(v)));
            } else {
                out += formatNumber(spec, args, conv, lengthBits);
            }
            break;
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        case L'a':
        case L'A':
            out += formatNumber(spec, args, conv, 32);
            break;
        case L'p': {
            wchar_t buffer[32];
            const int n = std::swprintf(buffer, 32, L"%0*llX", static_cast<int>(sizeof(void*) * 2),
                                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
            if (n > 0)
                appendPadded(out, std::wstring(buffer, static_cast<size_t>(n)), width, leftAlign);
            break;
        }
        case L'c':
        case L'C': {
            const int v = va_arg(args, int);
            wideChar = (conv == L'c') && !narrowForced;
            const wchar_t ch = wideChar ? static_cast<wchar_t>(v) : static_cast<wchar_t>(static_cast<unsigned char>(v));
            appendPadded(out, std::wstring(1, ch), width, leftAlign);
            break;
        }
        case L's':
        case L'S': {
            wideChar = (conv == L's') && !narrowForced;
            std::wstring piece;
            if (wideChar) {
                const wchar_t* s = va_arg(args, const wchar_t*);
                piece = s ? std::wstring(s) : std::wstring(L"(null)");
            } else {
                const char* s = va_arg(args, const char*);
                piece = s ? Utf8ToWide(s) : std::wstring(L"(null)");
            }
            if (precision >= 0 && static_cast<size_t>(precision) < piece.size())
                piece.resize(static_cast<size_t>(precision));
            appendPadded(out, piece, width, leftAlign);
            break;
        }
        default:
            // Unknown conversion: keep it as written, consume nothing.
            out += spec;
            out += conv;
            break;
        }
    }
    va_end(args);
    return out;
}

void CString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_str = FormatWide(format, args);
    va_end(args);
}

void CString::FormatV(const wchar_t* format, va_list args) { m_str = FormatWide(format, args); }

void CString::AppendFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_str += FormatWide(format, args);
    va_end(args);
}
