// A resource blob (resource_format.h) held in memory: validation and lookup by type and name.
// The running executable's blob is the one between the symbols of its ".morvane_rsrc" section.
#pragma once

#include "platform/core/resource_format.h"
#include "platform/core/wintypes.h"

#include <cstddef>
#include <cstdint>

class ResourceBlob {
public:
    // The blob linked into this program; empty (no resources) when the program has none.
    static const ResourceBlob& OfRunningProgram();

    ResourceBlob() = default;
    // Checks header, directory and every offset against `size`; a damaged blob stays empty.
    bool Attach(const std::uint8_t* data, size_t size);
    bool Empty() const { return m_count == 0; }

    // `type` and `name` are integer ids (MAKEINTRESOURCEW) or names ("#12" is id 12). Null when
    // missing, with `error` set to ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
    const morvane_rsrc::BlobEntry* Find(LPCWSTR type, LPCWSTR name, DWORD& error) const;
    const std::uint8_t* DataOf(const morvane_rsrc::BlobEntry& entry) const { return m_data + entry.dataOffset; }
    bool Contains(const void* entry) const;

private:
    bool Matches(std::uint32_t id, std::uint32_t nameOffset, LPCWSTR key) const;
    bool ValidName(std::uint32_t offset) const;
    const morvane_rsrc::BlobEntry* Entry(std::uint32_t index) const;

    const std::uint8_t* m_data = nullptr;
    size_t m_size = 0;
    std::uint32_t m_count = 0;
};
