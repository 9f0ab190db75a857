// Reads one named section of an ELF file on disk (32- or 64-bit, little-endian), for the calls
// that inspect another executable's resources without loading it.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class ElfSection {
public:
    // Opens `posixPath` and locates section `name`. On failure `Error()` is the Windows code:
    // the file error, ERROR_RESOURCE_DATA_NOT_FOUND for a file that is not an ELF image (or a
    // damaged one), ERROR_RESOURCE_TYPE_NOT_FOUND when the image has no such section.
    ElfSection(const std::string& posixPath, const char* name);
    ~ElfSection();
    ElfSection(const ElfSection&) = delete;
    ElfSection& operator=(const ElfSection&) = delete;

    bool Found() const { return m_error == 0; }
    DWORD Error() const { return m_error; }
    std::uint64_t Size() const { return m_size; }
    // Reads `length` bytes at `offset` inside the section; false past its end or on a read error.
    bool Read(std::uint64_t offset, void* out, size_t length) const;

private:
    bool Locate(const char* name);
    bool ReadFileAt(std::uint64_t offset, void* out, size_t length) const;

    int m_fd = -1;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_offset = 0;
    std::uint64_t m_size = 0;
    DWORD m_error = 0;
};
