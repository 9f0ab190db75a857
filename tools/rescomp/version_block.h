// The version record (VERSIONINFO) as the block GetFileVersionInfoW hands out; the layout is
// described in platform/core/resource_format.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct VersionStringTable {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    std::vector<std::pair<std::u32string, std::u32string>> values;  // key, text
};

struct VersionInfoRecord {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t fileFlagsMask = 0x3F;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0x00040004;  // VOS_NT_WINDOWS32
    std::uint32_t fileType = 1;         // VFT_APP
    std::uint32_t fileSubtype = 0;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;  // language, code page
    std::vector<VersionStringTable> stringTables;
};

std::vector<std::uint8_t> BuildVersionBlock(const VersionInfoRecord& record);
