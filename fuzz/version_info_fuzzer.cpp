// GetFileVersionInfoW over any file bytes (it reads the resource section of other executables)
// and VerQueryValueW over the block it hands out: every value found lies inside the block.
#include "fuzz/fuzz_check.h"
#include "platform/core/cstring.h"
#include "platform/core/version.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Looks `path` up and checks that the value found (when there is one) lies inside the block.
void Query(const std::uint8_t* block, DWORD size, const std::wstring& path, bool text)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block, path.c_str(), &value, &length))
        return;
    const auto* at = static_cast<const std::uint8_t*>(value);
    const size_t bytes = text ? size_t(length) * sizeof(wchar_t) : length;
    FUZZ_CHECK(at >= block && at <= block + size);
    FUZZ_CHECK(bytes <= size_t(block + size - at));
    if (text && length > 0)
        FUZZ_CHECK(reinterpret_cast<const wchar_t*>(at)[length - 1] == L'\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string file = FuzzScratchFolder() + "/program";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    const std::wstring name = Utf8ToWide(file);
    DWORD handle = 1;
    const DWORD blockSize = GetFileVersionInfoSizeW(name.c_str(), &handle);
    FUZZ_CHECK(handle == 0);
    if (blockSize == 0)
        return 0;
    // Exactly the size asked for, so a read past the block is seen.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[blockSize]);
    FUZZ_CHECK(!GetFileVersionInfoW(name.c_str(), 0, blockSize - 1, block.get()));
    FUZZ_CHECK(GetFileVersionInfoW(name.c_str(), 0, blockSize, block.get()));

    Query(block.get(), blockSize, L"\\", false);
    Query(block.get(), blockSize, L"\\VarFileInfo\\Translation", false);
    void* translations = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.get(), L"\\VarFileInfo\\Translation", &translations, &length)) {
        for (UINT i = 0; i + 4 <= length && i < 64; i += 4) {
            std::uint32_t pair = 0;
            std::memcpy(&pair, static_cast<const std::uint8_t*>(translations) + i, 4);
            wchar_t table[16];
            std::swprintf(table, 16, L"%04x%04x", pair & 0xFFFF, pair >> 16);
            for (const wchar_t* key : {L"FileVersion", L"ProductVersion", L"ProductName", L"CompanyName"})
                Query(block.get(), blockSize, std::wstring(L"\\StringFileInfo\\") + table + L"\\" + key, true);
        }
    }
    return 0;
}
