#include "platform/core/cstring.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

size_t clampIndex(int value, size_t size)
{
    if (value < 0)
        return 0;
    return std::min(static_cast<size_t>(value), size);
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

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

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
            if (cp < 0x80)
                cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80
                   && (s[i + 3] & 0xC0) == 0x80) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        auto cp = static_cast<char32_t>(ch);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

std::string WideToUtf8(const wchar_t* text)
{
    return text ? WideToUtf8(std::wstring(text)) : std::string();
}

std::u16string WideToUtf16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        auto cp = static_cast<char32_t>(ch);
        if (cp > 0x10FFFF)
            cp = 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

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

CString::CString(const wchar_t* text)
{
    if (text)
        m_str = text;
}

CString::CString(const wchar_t* text, int length)
{
    if (text && length > 0)
        m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(wchar_t ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(const char* text)
{
    if (text)
        m_str = Utf8ToWide(text);
}

CString& CString::operator=(const wchar_t* text)
{
    if (text)
        m_str = text; // std::wstring handles self-aliasing
    else
        m_str.clear();
    return *this;
}

CString& CString::operator=(wchar_t ch)
{
    m_str.assign(1, ch);
    return *this;
}

std::string CString::ToUtf8() const { return WideToUtf8(m_str); }

CString& CString::operator+=(const CString& other)
{
    m_str += other.m_str;
    return *this;
}

CString& CString::operator+=(const wchar_t* text)
{
    if (text)
        m_str += text;
    return *this;
}

CString& CString::operator+=(wchar_t ch)
{
    m_str += ch;
    return *this;
}

int CString::Compare(const wchar_t* other) const { return std::wcscmp(m_str.c_str(), other ? other : L""); }

int CString::CompareNoCase(const wchar_t* other) const
{
    const wchar_t* a = m_str.c_str();
    const wchar_t* b = other ? other : L"";
    for (;; ++a, ++b) {
        const wint_t ca = std::towlower(static_cast<wint_t>(*a));
        const wint_t cb = std::towlower(static_cast<wint_t>(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString CString::Left(int count) const { return CString(m_str.substr(0, clampIndex(count, m_str.size()))); }

CString CString::Right(int count) const
{
    const size_t n = clampIndex(count, m_str.size());
    return CString(m_str.substr(m_str.size() - n));
}

CString CString::Mid(int first) const { return CString(m_str.substr(clampIndex(first, m_str.size()))); }

CString CString::Mid(int first, int count) const
{
    const size_t start = clampIndex(first, m_str.size());
    const size_t n = clampIndex(count, m_str.size() - start);
    return CString(m_str.substr(start, n));
}

int CString::Find(const wchar_t* sub, int start) const
{
    if (!sub || start < 0 || static_cast<size_t>(start) > m_str.size())
        return -1;
    const size_t pos = m_str.find(sub, static_cast<size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(wchar_t ch, int start) const
{
    if (start < 0 || static_cast<size_t>(start) >= m_str.size())
        return -1;
    const size_t pos = m_str.find(ch, static_cast<size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const
{
    const size_t pos = m_str.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText)
{
    if (!oldText || !*oldText)
        return 0;
    const std::wstring from(oldText);
    const std::wstring to(newText ? newText : L"");
    int count = 0;
    size_t pos = 0;
    while ((pos = m_str.find(from, pos)) != std::wstring::npos) {
        m_str.replace(pos, from.size(), to);
        pos += to.size();
        ++count;
    }
    return count;
}

int CString::Replace(wchar_t oldChar, wchar_t newChar)
{
    int count = 0;
    for (auto& ch : m_str) {
        if (ch == oldChar) {
            ch = newChar;
            ++count;
        }
    }
    return count;
}

int CString::Delete(int index, int count)
{
    const size_t start = clampIndex(index, m_str.size());
    const size_t n = clampIndex(count, m_str.size() - start);
    m_str.erase(start, n);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* text)
{
    if (text)
        m_str.insert(clampIndex(index, m_str.size()), text);
    return GetLength();
}

CString& CString::MakeLower()
{
    for (auto& ch : m_str)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return *this;
}

CString& CString::MakeUpper()
{
    for (auto& ch : m_str)
        ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    return *this;
}

CString& CString::Trim()
{
    TrimRight();
    return TrimLeft();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_str.size() && std::iswspace(static_cast<wint_t>(m_str[i])))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_str.empty() && std::iswspace(static_cast<wint_t>(m_str.back())))
        m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(const wchar_t* chars)
{
    if (!chars)
        return *this;
    while (!m_str.empty() && std::wcschr(chars, m_str.back()))
        m_str.pop_back();
    return *this;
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

wchar_t* CString::GetBuffer(int minLength)
{
    if (minLength > 0 && static_cast<size_t>(minLength) > m_str.size())
        m_str.resize(static_cast<size_t>(minLength), L'\0');
    return m_str.data();
}

wchar_t* CString::GetBufferSetLength(int length)
{
    m_str.resize(length > 0 ? static_cast<size_t>(length) : 0, L'\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_str.resize(std::wcslen(m_str.c_str()));
    else
        m_str.resize(std::min(static_cast<size_t>(newLength), m_str.size()));
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, const wchar_t* b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const wchar_t* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, wchar_t b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(wchar_t a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
bool operator!=(const wchar_t* a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
