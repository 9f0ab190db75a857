/*
 * Validates a resource blob once and then answers lookups directly on its bytes. OfRunningProgram
 * attaches the blob between the two linker symbols on first use and keeps it for later calls.
 * Attach checks every offset and name up front; Find, Matches and Entry do no bounds checks of
 * their own and depend on that. A blob that fails validation behaves like one without entries.
 */
#include "platform/core/resource_blob.h"

#include "platform/core/resource.h"

#include <cstring>
#include <cwctype>

// Defined by the source that morvane_embed_resources() adds to an executable; absent (null) in
// programs without resources.
extern "C" {
// Weak symbols: without a definition their addresses are null instead of causing a link error,
// which OfRunningProgram tests for.
extern const std::uint8_t morvane_rsrc_begin[] __attribute__((weak));
extern const std::uint8_t morvane_rsrc_end[] __attribute__((weak));
}

using morvane_rsrc::BlobEntry;
using morvane_rsrc::BlobHeader;

namespace {

// An integer resource id given as "#123".
bool ParseHashId(LPCWSTR key, std::uint32_t& id)
{
    // A lone "#" is not an id and is left to be compared as a name.
    if (key[0] != L'#' || key[1] == L'\0')
        return false;
    std::uint32_t value = 0;
    for (LPCWSTR p = key + 1; *p; ++p) {
        // Testing value before the multiplication bounds it: at most 65535 * 10 + 9 = 655359, so
        // long digit strings cannot overflow.
        if (*p < L'0' || *p > L'9' || value > 0xFFFF)
            return false;
        value = value * 10 + static_cast<std::uint32_t>(*p - L'0');
    }
    id = value;
    // "#70000" parses to 70000, fails here and is then treated as a name. id is already set in
    // that case, so callers must look at the result first.
    return value <= 0xFFFF;
}

// Folds only a to z; other letters have to match the stored name exactly.
wchar_t UpperAscii(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

const ResourceBlob& ResourceBlob::OfRunningProgram()
{
    // A local static is initialised once, even when several threads arrive together. If Attach
    // fails, b stays empty.
    static const ResourceBlob blob = [] {
        ResourceBlob b;
        const std::uint8_t* begin = morvane_rsrc_begin;
        const std::uint8_t* end = morvane_rsrc_end;
        if (begin && end && end > begin)
            b.Attach(begin, static_cast<size_t>(end - begin));
        return b;
    }();
    return blob;
}

bool ResourceBlob::Attach(const std::uint8_t* data, size_t size)
{
    // Reset first, so that a failed call leaves an empty blob and not the previous one.
    m_data = nullptr;
    m_size = 0;
    m_count = 0;
    // Entries and names are read in place as 32-bit values, hence the required 4-byte alignment.
    if (!data || size < sizeof(BlobHeader) || reinterpret_cast<std::uintptr_t>(data) % 4)
        return false;
    BlobHeader header;
    std::memcpy(&header, data, sizeof header);
    // The limit on count is found by division, since count * sizeof(BlobEntry) could overflow.
    // totalSize is known to cover the header before the subtraction.
    if (header.magic != morvane_rsrc::kMagic || header.version != morvane_rsrc::kFormatVersion ||
        header.totalSize > size || header.totalSize < sizeof(BlobHeader) ||
        header.count > (header.totalSize - sizeof(BlobHeader)) / sizeof(BlobEntry))
        return false;
    m_data = data;
    // Set before the loop because ValidName reads m_data and m_size. The blob's own size applies
    // from here, which may be smaller than the range passed in.
    m_size = header.totalSize;
    for (std::uint32_t i = 0; i < header.count; ++i) {
        const BlobEntry* e = reinterpret_cast<const BlobEntry*>(data + sizeof(BlobHeader)) + i;
        // Checking the offset first keeps m_size - dataOffset from wrapping. With m_size 100,
        // offset 96 and dataSize 8, 8 <= 4 fails and the blob is refused.
        const bool dataInside = e->dataOffset % 4 == 0 && e->dataOffset <= m_size && e->dataSize <= m_size - e->dataOffset;
        // Offset 0 means that the entry has an integer id instead of a name.
        const bool namesValid = (e->typeNameOffset == 0 || ValidName(e->typeNameOffset)) &&
                                (e->nameOffset == 0 || ValidName(e->nameOffset));
        if (!dataInside || !namesValid) {
            m_data = nullptr;
            m_size = 0;
            return false;
        }
    }
    // Assigned last: until every entry has passed, Empty stays true.
    m_count = header.count;
    return true;
}

// A stored name: 4-byte aligned, inside the blob, NUL-terminated before the blob ends.
bool ResourceBlob::ValidName(std::uint32_t offset) const
{
    if (offset % 4 || offset >= m_size)
        return false;
    for (size_t at = offset; at + 4 <= m_size; at += 4)
        if (*reinterpret_cast<const std::uint32_t*>(m_data + at) == 0)
            return true;
    return false;
}

// index must be below m_count; it is not checked.
const BlobEntry* ResourceBlob::Entry(std::uint32_t index) const
{
    return reinterpret_cast<const BlobEntry*>(m_data + sizeof(BlobHeader)) + index;
}

// Compares one stored type or name with the caller's key. Integer ids, including the "#123" form,
// match only entries without a name, and names match only entries that have one.
bool ResourceBlob::Matches(std::uint32_t id, std::uint32_t nameOffset, LPCWSTR key) const
{
    if (IS_INTRESOURCE(key))
        return nameOffset == 0 && id == static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(key));
    std::uint32_t hashId;
    if (ParseHashId(key, hashId))
        return nameOffset == 0 && id == hashId;
    if (nameOffset == 0)
        return false;
    // Stored names are upper-case; wchar_t is the stored 32-bit character.
    const wchar_t* stored = reinterpret_cast<const wchar_t*>(m_data + nameOffset);
    for (;; ++stored, ++key) {
        // A key that ends early differs from the stored character here, so neither string is read
        // past its terminator.
        if (*stored != UpperAscii(*key))
            return false;
        if (*stored == L'\0')
            return true;
    }
}

// Scans the directory in order and returns the first match. typeSeen separates an unknown type
// from a known type that lacks the name; error is written only on failure.
const BlobEntry* ResourceBlob::Find(LPCWSTR type, LPCWSTR name, DWORD& error) const
{
    bool typeSeen = false;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const BlobEntry* e = Entry(i);
        if (!Matches(e->typeId, e->typeNameOffset, type))
            continue;
        typeSeen = true;
        if (Matches(e->nameId, e->nameOffset, name))
            return e;
    }
    error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
    return nullptr;
}

// Accepts only the exact start of an entry: the address must lie in the directory and be a whole
// number of entries from its beginning. An empty blob contains nothing.
bool ResourceBlob::Contains(const void* entry) const
{
    const auto* first = reinterpret_cast<const std::uint8_t*>(m_data + sizeof(BlobHeader));
    const auto* p = static_cast<const std::uint8_t*>(entry);
    return m_count && p >= first && p < first + m_count * sizeof(BlobEntry) &&
           (p - first) % sizeof(BlobEntry) == 0;
}
