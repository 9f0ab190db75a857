// CString::Format over formats of the class library's conversions with arbitrary arguments of
// the kinds they declare. The text must be what the C library writes for the same conversion
// (with the class library's meaning of %s, %S, %hs, %c, %hc, %lX, %I64d and friends).
#include "fuzz/fuzz_check.h"
#include "platform/core/cstring.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// One conversion: what the class library writes, how the C library spells it, the flags that
// mean something for it, and the kind of its argument.
enum class Kind { Int, Unsigned, LongLong, Long, Double, WideChar, NarrowChar, WideText, NarrowText };
struct Conversion {
    const wchar_t* ours;
    const wchar_t* c;
    const char* flags;
    bool precision;
    Kind kind;
};
const Conversion kConversions[] = {
    {L"d", L"d", "-+ 0", true, Kind::Int},          {L"i", L"i", "-+ 0", true, Kind::Int},
    {L"u", L"u", "-0", true, Kind::Unsigned},       {L"x", L"x", "-#0", true, Kind::Unsigned},
    {L"X", L"X", "-#0", true, Kind::Unsigned},      {L"o", L"o", "-#0", true, Kind::Unsigned},
    {L"hd", L"hd", "-+ 0", true, Kind::Int},        {L"hu", L"hu", "-0", true, Kind::Int},
    {L"ld", L"d", "-+ 0", true, Kind::Int},         {L"lX", L"X", "-#0", true, Kind::Unsigned},
    {L"lld", L"lld", "-+ 0", true, Kind::LongLong}, {L"I64d", L"lld", "-+ 0", true, Kind::LongLong},
    {L"I64u", L"llu", "-0", true, Kind::LongLong},  {L"Id", L"ld", "-+ 0", true, Kind::Long},
    {L"f", L"f", "-+ #0", true, Kind::Double},      {L"e", L"e", "-+ #0", true, Kind::Double},
    {L"g", L"g", "-+ #0", true, Kind::Double},      {L"c", L"lc", "-", false, Kind::WideChar},
    {L"hc", L"c", "-", false, Kind::NarrowChar},    {L"C", L"c", "-", false, Kind::NarrowChar},
    {L"s", L"ls", "-", true, Kind::WideText},       {L"ls", L"ls", "-", true, Kind::WideText},
    {L"S", L"s", "-", true, Kind::NarrowText},      {L"hs", L"s", "-", true, Kind::NarrowText},
};

// Text without '%' or NUL: wide text any code point, narrow text ASCII (the C library reads
// narrow text in the C locale).
std::wstring Literal(FuzzedDataProvider& input, bool ascii)
{
    std::wstring text;
    const size_t n = input.ConsumeIntegralInRange<size_t>(0, 12);
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = ascii ? static_cast<wchar_t>(input.ConsumeIntegralInRange<int>(1, 127))
                                : static_cast<wchar_t>(input.ConsumeIntegralInRange<std::uint32_t>(1, 0x10FFFF));
        if (c != L'%' && !(c >= 0xD800 && c <= 0xDFFF))
            text += c;
    }
    return text;
}

std::wstring Field(FuzzedDataProvider& input, int& value, bool& star)
{
    star = input.ConsumeBool();
    value = star ? input.ConsumeIntegralInRange<int>(-3000, 3000) : input.ConsumeIntegralInRange<int>(0, 3000);
    return star ? L"*" : std::to_wstring(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    std::wstring ours, c;
    std::vector<std::wstring> wideTexts;
    std::vector<std::string> narrowTexts;
    struct Slot {
        Kind kind;
        long long integer = 0;
        double real = 0;
        size_t text = 0;
    };
    std::vector<Slot> slots;
    const int pieces = input.ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < pieces; ++i) {
        const std::wstring literal = Literal(input, false);
        ours += literal;
        c += literal;
        if (input.ConsumeBool()) {
            ours += L"%%";
            c += L"%%";
        }
        const Conversion& conversion = input.PickValueInArray(kConversions);
        std::wstring spec = L"%";
        for (const char* f = conversion.flags; *f; ++f)
            if (input.ConsumeBool())
                spec += static_cast<wchar_t>(*f);
        if (input.ConsumeBool()) {
            int width = 0;
            bool star = false;
            spec += Field(input, width, star);
            if (star)
                slots.push_back({Kind::Int, width});
        }
        if (conversion.precision && input.ConsumeBool()) {
            int precision = 0;
            bool star = false;
            spec += L"." + Field(input, precision, star);
            if (star)
                slots.push_back({Kind::Int, precision});
        }
        ours += spec + conversion.ours;
        c += spec + conversion.c;
        Slot slot{conversion.kind};
        switch (conversion.kind) {
        case Kind::Int:
        case Kind::Unsigned:
            slot.integer = input.ConsumeIntegral<int>();
            break;
        case Kind::LongLong:
        case Kind::Long:
            slot.integer = input.ConsumeIntegral<long long>();
            break;
        case Kind::Double:
            slot.real = input.ConsumeFloatingPoint<double>();
            break;
        case Kind::WideChar:
            slot.integer = input.ConsumeIntegralInRange<int>(1, 0xD7FF);
            break;
        case Kind::NarrowChar:
            slot.integer = input.ConsumeIntegralInRange<int>(1, 127);
            break;
        case Kind::WideText:
            slot.text = wideTexts.size();
            wideTexts.push_back(Literal(input, false));
            break;
        case Kind::NarrowText:
            slot.text = narrowTexts.size();
            narrowTexts.push_back(WideToUtf8(Literal(input, true)));
            break;
        }
        slots.push_back(slot);
    }
    if (slots.size() > 6)
        return 0;

    // Both get the same arguments: integers and pointers in one row, doubles in another (they
    // travel apart, so each conversion takes the next of its own kind); unused ones are ignored.
    std::vector<std::uintptr_t> integers;
    std::vector<double> reals;
    for (const Slot& s : slots) {
        if (s.kind == Kind::Double)
            reals.push_back(s.real);
        else if (s.kind == Kind::WideText)
            integers.push_back(reinterpret_cast<std::uintptr_t>(wideTexts[s.text].c_str()));
        else if (s.kind == Kind::NarrowText)
            integers.push_back(reinterpret_cast<std::uintptr_t>(narrowTexts[s.text].c_str()));
        else
            integers.push_back(static_cast<std::uintptr_t>(s.integer));
    }
    integers.resize(6, 0);
    reals.resize(6, 0.0);

    CString formatted;
    formatted.Format(ours.c_str(), integers[0], integers[1], integers[2], integers[3], integers[4], integers[5], reals[0],
                     reals[1], reals[2], reals[3], reals[4], reals[5]);
    std::vector<wchar_t> expected(1 << 16);
    const int n = std::swprintf(expected.data(), expected.size(), c.c_str(), integers[0], integers[1], integers[2],
                                integers[3], integers[4], integers[5], reals[0], reals[1], reals[2], reals[3], reals[4],
                                reals[5]);
    FUZZ_CHECK(n >= 0);
    FUZZ_CHECK(std::wstring(formatted.GetString()) == std::wstring(expected.data(), static_cast<size_t>(n)));
    return 0;
}
