/*
 * Converts text between UTF-8, wide and UTF-16 forms, and implements CString's editing and
 * searching over a single std::wstring. The conversions treat each wide character as a whole code
 * point and put U+FFFD in place of what they cannot represent. Editing calls pull indexes and
 * counts into range instead of failing, and null text mostly counts as empty. Direct writing goes
 * through GetBuffer, and ReleaseBuffer must follow to set the real length again.
 */
#include "platform/core/cstring.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {

// For size 5, -2 gives 0, 3 gives 3 and 9 gives 5. The sign is tested before the cast, which would
// turn a negative value into a huge one.
size_t clampIndex(int value, size_t size)
{
    if (value < 0)
        return 0;
    return std::min(static_cast<size_t>(value), size);
}

// Writes one to four bytes by range: U+20AC becomes E2 82 AC. Surrogates and values above U+10FFFF
// are not checked here; the caller must have replaced them.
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

} // namespace

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    // Each input byte yields at most one wide character, so the text never outgrows this.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        // Defaults for a byte that starts no complete sequence: one U+FFFD, then decoding resumes
        // at the very next byte. A text ending in E2 82 therefore gives two replacements.
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
            // Overlong forms are refused: C0 80 decodes to 0, below 0x80, and the two bytes become
            // one U+FFFD.
            if (cp < 0x80)
                cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            // Besides overlong forms this refuses encoded surrogates, such as ED A0 80 for U+D800.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80
                   && (s[i + 3] & 0xC0) == 0x80) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
            // Four bytes can reach past Unicode's end: F4 90 80 80 decodes to 0x110000 and is
            // replaced.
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
        // UTF-8 has no form for surrogates. A negative wchar_t turns into a huge value in the cast
        // and is caught by the first test.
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
        // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its low ten bits 0x200
        // give DE00.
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

CString::CString(const wchar_t* text)
{
    if (text)
        m_str = text;
}

CString::CString(const wchar_t* text, int length)
{
    // Copies exactly length characters, embedded nulls included, so the caller must supply that
    // many.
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

// Stops at the first null in either text; null counts as an empty string.
int CString::Compare(const wchar_t* other) const { return std::wcscmp(m_str.c_str(), other ? other : L""); }

// Compares lower-cased characters in step. The terminator ends the loop: a shorter text meets it
// against a non-zero character and sorts first.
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
    // Clamping first keeps the subtraction below from wrapping: Right(5) of "abc" takes all three
    // characters.
    const size_t n = clampIndex(count, m_str.size());
    return CString(m_str.substr(m_str.size() - n));
}

// substr throws for a start past the end; the clamped start gives an empty text instead.
CString CString::Mid(int first) const { return CString(m_str.substr(clampIndex(first, m_str.size()))); }

CString CString::Mid(int first, int count) const
{
    // The start is clamped before the count, so the remaining length cannot wrap. Mid(3, 10) of
    // "hello" has start 3 and count 2, giving "lo".
    const size_t start = clampIndex(first, m_str.size());
    const size_t n = clampIndex(count, m_str.size() - start);
    return CString(m_str.substr(start, n));
}

int CString::Find(const wchar_t* sub, int start) const
{
    // A start equal to the length is allowed, so an empty sub is found there. The single-character
    // Find refuses it, as no character is left.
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
    // An empty pattern would match at every position and the loop would never end.
    if (!oldText || !*oldText)
        return 0;
    // Copies are taken because either pointer may lead into this string's own buffer, which the
    // loop changes.
    const std::wstring from(oldText);
    const std::wstring to(newText ? newText : L"");
    int count = 0;
    size_t pos = 0;
    while ((pos = m_str.find(from, pos)) != std::wstring::npos) {
        m_str.replace(pos, from.size(), to);
        // Continues after the inserted text, so replacing "a" with "aa" does not match its own
        // output.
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
    // A negative index becomes 0 without shortening the count: Delete(-2, 3) on "hello" leaves
    // "lo" and returns 2.
    const size_t start = clampIndex(index, m_str.size());
    const size_t n = clampIndex(count, m_str.size() - start);
    m_str.erase(start, n);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* text)
{
    // A negative index inserts at the front and one past the end appends.
    if (text)
        m_str.insert(clampIndex(index, m_str.size()), text);
    return GetLength();
}

CString& CString::MakeLower()
{
    // Maps character by character under the current C locale, so the length never changes.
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
    // Trimming the end first leaves fewer characters to shift when the front is erased.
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
    // wcschr also matches the terminator of chars, so trailing nulls are removed whatever the set
    // holds.
    while (!m_str.empty() && std::wcschr(chars, m_str.back()))
        m_str.pop_back();
    return *this;
}

// Grows the text but never shrinks it. The added nulls count in GetLength until ReleaseBuffer cuts
// them off, and the pointer holds only until the string is next resized.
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

// After GetBuffer(100) and writing "abc", the default -1 sets the length to 3. An explicit length
// can only shorten the text.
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
    // The constructor turns a null left side into an empty text.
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
// Compares whole strings, embedded nulls included, while the pointer overloads go through Compare
// and stop at the first null.
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
bool operator!=(const wchar_t* a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
