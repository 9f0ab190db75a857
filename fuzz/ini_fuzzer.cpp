// The private-profile (INI) reader and writer over any file bytes. Listing and reading never
// overrun the caller's buffer; a value written reads back as written, and a key of another
// section or name keeps its value.
#include "fuzz/fuzz_check.h"
#include "platform/core/cstring.h"
#include "platform/core/profile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cwctype>
#include <fstream>
#include <string>

namespace {

constexpr DWORD kBufferSize = 260;

// A section or key name the rules leave as it is: letters, digits and a few marks, never empty.
std::wstring Name(FuzzedDataProvider& input, const wchar_t* fallback)
{
    std::wstring name;
    for (const char c : input.ConsumeRandomLengthString(16))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')
            name += static_cast<wchar_t>(c);
    return name.empty() ? fallback : name;
}

// A value that reads back unchanged: no line ends, no blanks at its ends, not in quotes.
std::wstring Value(FuzzedDataProvider& input)
{
    std::wstring value;
    for (const wchar_t c : Utf8ToWide(input.ConsumeRandomLengthString(200)))
        if (c != L'\r' && c != L'\n' && c != L'\0')
            value += c;
    value = value.substr(0, kBufferSize - 2);
    // Dropping a closing quote can bare blanks or another pair of quotes: repeat until neither.
    for (;;) {
        while (!value.empty() && std::iswspace(static_cast<wint_t>(value.back())))
            value.pop_back();
        while (!value.empty() && std::iswspace(static_cast<wint_t>(value.front())))
            value.erase(0, 1);
        if (value.size() < 2 || (value.front() != L'"' && value.front() != L'\'') || value.back() != value.front())
            return value;
        value.pop_back();
    }
}

std::wstring Read(const wchar_t* section, const wchar_t* key, const std::wstring& file)
{
    WCHAR buffer[kBufferSize + 1];
    buffer[kBufferSize] = L'#';  // a guard past the size given
    const DWORD n = GetPrivateProfileStringW(section, key, L"<none>", buffer, kBufferSize, file.c_str());
    FUZZ_CHECK(buffer[kBufferSize] == L'#');
    FUZZ_CHECK(n < kBufferSize);
    return std::wstring(buffer, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::wstring section = Name(input, L"Setting");
    const std::wstring key = Name(input, L"start");
    const std::wstring value = Value(input);
    const std::string contents = input.ConsumeRemainingBytesAsString();

    const std::string path = FuzzScratchFolder() + "/settings.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    const std::wstring file = Utf8ToWide(path);

    // Section names and the first section's key names, each list within the buffer.
    const std::wstring sections = Read(nullptr, nullptr, file);
    const std::wstring firstSection = sections.c_str();
    std::wstring otherKey;
    if (!firstSection.empty())
        otherKey = Read(firstSection.c_str(), nullptr, file).c_str();
    const bool other = !firstSection.empty() && !otherKey.empty() &&
                       !(CString(firstSection.c_str()).CompareNoCase(section.c_str()) == 0 &&
                         CString(otherKey.c_str()).CompareNoCase(key.c_str()) == 0);
    const std::wstring otherBefore = other ? Read(firstSection.c_str(), otherKey.c_str(), file) : L"";
    Read(section.c_str(), key.c_str(), file);
    GetPrivateProfileIntW(section.c_str(), key.c_str(), -1, file.c_str());

    if (WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
        FUZZ_CHECK(Read(section.c_str(), key.c_str(), file) == value);
        if (other)
            FUZZ_CHECK(Read(firstSection.c_str(), otherKey.c_str(), file) == otherBefore);
    }
    return 0;
}
