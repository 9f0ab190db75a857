// Writes ZIP archives byte for byte from a description, with no clock or file-system input, so
// the archive built into the executable is the same on every build. The tests use it to craft
// archives with unusual names, flags, extra fields and checksums.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ZipEntryLayout {
    std::string name;               // raw bytes of the name (UTF-8)
    std::vector<std::uint8_t> data; // uncompressed content
    bool deflate = true;            // method 8 (raw deflate, level 9), else 0 (stored)
    std::uint16_t dosDate = 0;
    std::uint16_t dosTime = 0;
    std::uint32_t externalAttributes = 0x20;  // archive
    std::uint16_t versionMadeBy = 0x0014;     // MS-DOS host (high byte 0), ZIP 2.0
    std::uint16_t flags = 0;                  // bit 0: encrypted
    std::vector<std::uint8_t> localExtra;
    std::vector<std::uint8_t> centralExtra;
    std::optional<std::uint32_t> storedCrc;   // a CRC to write instead of the true one
};

std::uint16_t DosDate(int year, int month, int day);
std::uint16_t DosTime(int hour, int minute, int second);

std::vector<std::uint8_t> BuildZip(const std::vector<ZipEntryLayout>& entries);
