/*
 * Tests CString formatting, searching, slicing and direct buffer access, and the conversion
 * between wide text and UTF-8. The formatting cases go through a small variadic helper, and the
 * others call the class or the conversion functions directly.
 */
#include "platform/core/cstring.h"

#include <gtest/gtest.h>

namespace {

// Passes its arguments on as a va_list, so the cases below exercise FormatV. The arguments must
// match the format, as nothing checks them.
CString fmt(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

TEST(CStringFormat, FollowsTheClassLibraryConventions)
{
    const DWORD code = 5;
    const LONG negative = -32;
    EXPECT_EQ(fmt(L"Update failure.Error Code:%ld", code), L"Update failure.Error Code:5");
    EXPECT_EQ(fmt(L"%ld", negative), L"-32");
    EXPECT_EQ(fmt(L"%s\\%s", L"a b", L"\x5378\x8f7d"), L"a b\\\x5378\x8f7d");
    // In a wide format %s takes wide text and %S takes narrow text, which is read as UTF-8: the
    // three bytes become one character.
    EXPECT_EQ(fmt(L"%S", "utf8 \xe4\xb8\xad"), L"utf8 \x4e2d");
    EXPECT_EQ(fmt(L"%2d-%2d-%2d %2d:%2d:%2d", 2024, 3, 1, 9, 5, 3), L"2024- 3- 1  9: 5: 3");
    EXPECT_EQ(fmt(L"%02x%02x", 0xab, 0x0c), L"ab0c");
    EXPECT_EQ(fmt(L"\\StringFileInfo\\%04x%04x\\FileVersion", 0x804, 0x4b0), L"\\StringFileInfo\\080404b0\\FileVersion");
    EXPECT_EQ(fmt(L"%I64d|%lld", (long long)-5000000000LL, (long long)7), L"-5000000000|7");
    EXPECT_EQ(fmt(L"%-4s|%4s|%.2s|%c|%%", L"ab", L"ab", L"abc", L'z'), L"ab  |  ab|ab|z|%");
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3, so it rounds to the even
    // digit. The width of 5 then adds two spaces.
    EXPECT_EQ(fmt(L"%5.1f", 2.25), L"  2.2");
}

TEST(CStringFormat, LongResultsAreNotCut)
{
    const std::wstring big(5000, L'x');
    EXPECT_EQ(fmt(L"<%s>", big.c_str()).GetLength(), 5002);
}

TEST(CStringOps, SearchAndSlicing)
{
    // The positions below count from 0: the opening quote is 0, the backslashes are 3 and 7, the
    // closing quote is 13 and the dash is 15.
    CString s(L"\"C:\\a b\\x.exe\" -u");
    EXPECT_EQ(s.Right(2), L"-u");
    EXPECT_EQ(s.Left(1), L"\"");
    EXPECT_EQ(s.Find(L"-u"), 15);
    EXPECT_EQ(s.ReverseFind(L'\\'), 7);
    EXPECT_EQ(s.Mid(3), L"\\a b\\x.exe\" -u");
    // Starts and counts outside the string are clamped: past the end gives an empty or whole
    // string, and a negative count gives an empty one.
    EXPECT_EQ(s.Mid(100), L"");
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(-1), L"");
    EXPECT_EQ(s.Find(L"zz"), -1);
    EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
    EXPECT_NE(CString(L"ABD").CompareNoCase(L"abc"), 0);
}

TEST(CStringOps, BufferRoundTrip)
{
    CString s;
    wchar_t* p = s.GetBuffer(MAX_PATH);
    wcscpy(p, L"hello");
    // Has to follow the write, as the raw pointer gives the string no news of its new length. It
    // is found again from the terminator, here 5.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s, L"hello");
}

TEST(CStringConvert, Utf8RoundTripAndInvalidBytes)
{
    const std::wstring text = L"\x300a" L"Morvane\x300b\x5fae\x7aef";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    // The literals are split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(Utf8ToWide(std::string("a\xff" "b")), L"a\xfffd" L"b");
    // A three-byte sequence cut after two bytes gives one replacement character for each byte.
    EXPECT_EQ(Utf8ToWide(std::string("\xe4\xb8")), L"\xfffd\xfffd");
}

} // namespace
