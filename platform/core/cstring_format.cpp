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

// One conversion as written: "%" + flags + width + precision (a '*' resolved from the
// arguments), the length and the conversion character.
struct Conversion {
    std::wstring spec = L"%";
    bool leftAlign = false;
    int width = 0;
    int precision = -1;  // none
    // Length: h (16), l (32-bit LONG), ll / I64 (64), I / z / t (pointer size, 0 = native long).
    int lengthBits = 32;
    bool narrowForced = false;  // 'h': %c and %s take narrow text
    wchar_t conv = 0;
};

void ParseFlags(const wchar_t*& p, Conversion& c)
{
    while (*p == L'-' || *p == L'+' || *p == L' ' || *p == L'#' || *p == L'0') {
        if (*p == L'-')
            c.leftAlign = true;
        c.spec += *p++;
    }
}

void ParseWidth(const wchar_t*& p, va_list& args, Conversion& c)
{
    if (*p != L'*') {
        while (std::iswdigit(*p)) {
            c.width = addDigit(c.width, *p);
            c.spec += *p++;
        }
        return;
    }
    c.width = va_arg(args, int);
    if (c.width < 0) {
        c.leftAlign = true;
        c.spec += L'-';
        c.width = c.width == INT_MIN ? INT_MAX : -c.width;
    }
    c.spec += std::to_wstring(c.width);
    ++p;
}

void ParsePrecision(const wchar_t*& p, va_list& args, Conversion& c)
{
    if (*p != L'.')
        return;
    c.spec += *p++;
    c.precision = 0;
    if (*p != L'*') {
        while (std::iswdigit(*p)) {
            c.precision = addDigit(c.precision, *p);
            c.spec += *p++;
        }
        return;
    }
    c.precision = va_arg(args, int);
    // A negative precision counts as none at all.
    if (c.precision < 0) {
        c.spec.pop_back();
        c.precision = -1;
    } else {
        c.spec += std::to_wstring(c.precision);
    }
    ++p;
}

void ParseLength(const wchar_t*& p, Conversion& c)
{
    if (*p == L'h') {
        c.lengthBits = 16;
        c.narrowForced = true;
        ++p;
        if (*p == L'h')
            ++p;
    } else if (*p == L'l') {
        ++p;
        if (*p == L'l') {
            c.lengthBits = 64;
            ++p;
        }
    } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
        c.lengthBits = 64;
        p += 3;
    } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
        p += 3;
    } else if (*p == L'I' || *p == L'z' || *p == L't' || *p == L'j') {
        c.lengthBits = 0;
        ++p;
    } else if (*p == L'w') {
        ++p;
    }
}

// Reads the conversion that starts after a '%' at p; p is left on its conversion character.
Conversion ParseConversion(const wchar_t*& p, va_list& args)
{
    Conversion c;
    ParseFlags(p, c);
    ParseWidth(p, args, c);
    ParsePrecision(p, args, c);
    ParseLength(p, c);
    c.conv = *p;
    return c;
}

void AppendInteger(std::wstring& out, const Conversion& c, va_list& args)
{
    if (c.lengthBits != 16) {
        out += formatNumber(c.spec, args, c.conv, c.lengthBits);
        return;
    }
    // Promoted to int; cut to 16 bits like the class library does.
    const int v = va_arg(args, int);
    const bool isSigned = c.conv == L'd' || c.conv == L'i';
    out += printPiece(c.spec + c.conv,
                      isSigned ? static_cast<int>(static_cast<short>(v)) : static_cast<int>(static_cast<unsigned short>(v)));
}

void AppendPointer(std::wstring& out, const Conversion& c, va_list& args)
{
    wchar_t buffer[32];
    const int n = std::swprintf(buffer, 32, L"%0*llX", static_cast<int>(sizeof(void*) * 2),
                                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
    if (n > 0)
        appendPadded(out, std::wstring(buffer, static_cast<size_t>(n)), c.width, c.leftAlign);
}

// %c and %s are wide, %C, %S and an 'h' length narrow (%S as UTF-8).
void AppendCharacter(std::wstring& out, const Conversion& c, va_list& args)
{
    const int v = va_arg(args, int);
    const bool wide = c.conv == L'c' && !c.narrowForced;
    const wchar_t ch = wide ? static_cast<wchar_t>(v) : static_cast<wchar_t>(static_cast<unsigned char>(v));
    appendPadded(out, std::wstring(1, ch), c.width, c.leftAlign);
}

void AppendString(std::wstring& out, const Conversion& c, va_list& args)
{
    std::wstring piece;
    if (c.conv == L's' && !c.narrowForced) {
        const wchar_t* s = va_arg(args, const wchar_t*);
        piece = s ? std::wstring(s) : std::wstring(L"(null)");
    } else {
        const char* s = va_arg(args, const char*);
        piece = s ? Utf8ToWide(s) : std::wstring(L"(null)");
    }
    if (c.precision >= 0 && static_cast<size_t>(c.precision) < piece.size())
        piece.resize(static_cast<size_t>(c.precision));
    appendPadded(out, piece, c.width, c.leftAlign);
}

void AppendConversion(std::wstring& out, const Conversion& c, va_list& args)
{
    switch (c.conv) {
    case L'd': case L'i': case L'u': case L'x': case L'X': case L'o':
        AppendInteger(out, c, args);
        break;
    case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A':
        out += formatNumber(c.spec, args, c.conv, 32);
        break;
    case L'p':
        AppendPointer(out, c, args);
        break;
    case L'c': case L'C':
        AppendCharacter(out, c, args);
        break;
    case L's': case L'S':
        AppendString(out, c, args);
        break;
    default:
        // Unknown conversion: keep it as written, consume nothing.
        out += c.spec;
        out += c.conv;
        break;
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
        const Conversion conversion = ParseConversion(p, args);
        if (conversion.conv == 0)
            break;
        AppendConversion(out, conversion, args);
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
