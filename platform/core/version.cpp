/*
 * Finds the version record in an ELF file's resource section and answers path queries against a
 * copy of it. LocateVersionRecord resolves the file name, checks the section's headers and yields
 * an offset and size, which the two GetFileVersionInfo functions report or use for copying. A
 * caller asks for the size, supplies a buffer of at least that many bytes, has it filled and then
 * queries it. VerQueryValueW works on that buffer alone: ParseNode checks each node against its
 * parent's bytes as the path descends. Results point into the buffer, so it must outlive them.
 */
#include "platform/core/version.h"

#include "platform/core/elf_section.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/resource.h"
#include "platform/core/resource_format.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>

namespace {

constexpr std::uint32_t kVersionType = 16;
// Three 32-bit fields, which ParseNode reads in this order: node length, value length, value type.
constexpr size_t kNodeHeaderSize = 12;

// Where the version record lies inside the resource section of `fileName`; false with the last
// error set when the file has none.
bool LocateVersionRecord(LPCWSTR fileName, std::string& posixPath, std::uint32_t& offset, std::uint32_t& size)
{
    if (!ResolveFilePath(fileName, posixPath))
        return false;
    ElfSection section(posixPath, morvane_rsrc::kSectionName);
    if (!section.Found()) {
        SetLastError(section.Error());
        return false;
    }
    morvane_rsrc::BlobHeader header;
    // Once totalSize is known to fit the section, the entry checks below can measure against it
    // alone.
    if (!section.Read(0, &header, sizeof header) || header.magic != morvane_rsrc::kMagic ||
        header.version != morvane_rsrc::kFormatVersion || header.totalSize > section.Size()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    for (std::uint32_t i = 0; i < header.count; ++i) {
        morvane_rsrc::BlobEntry entry;
        // The multiplication is done in 64 bits so that a large index cannot wrap to an earlier
        // entry.
        if (!section.Read(sizeof header + std::uint64_t(i) * sizeof entry, &entry, sizeof entry)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return false;
        }
        // A nonzero typeNameOffset marks a type given by name, whose typeId is not compared. The
        // first numeric match is used and later ones are not looked at.
        if (entry.typeNameOffset != 0 || entry.typeId != kVersionType)
            continue;
        // Subtracting avoids the overflow that dataOffset + dataSize could have. With totalSize
        // 100 and dataOffset 90, a dataSize of 20 exceeds the remaining 10 and is refused.
        if (entry.dataOffset > header.totalSize || entry.dataSize > header.totalSize - entry.dataOffset ||
            entry.dataSize < kNodeHeaderSize) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return false;
        }
        // VerQueryValueW knows the block only by its root node's length: it must lie inside.
        std::uint32_t rootLength = 0;
        if (!section.Read(entry.dataOffset, &rootLength, sizeof rootLength) || rootLength > entry.dataSize) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return false;
        }
        offset = entry.dataOffset;
        size = entry.dataSize;
        return true;
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
}

// One node of the version block, checked against the bytes of its parent.
struct Node {
    const std::uint8_t* start = nullptr;
    size_t length = 0;
    const wchar_t* key = nullptr;
    const std::uint8_t* value = nullptr;
    std::uint32_t valueLength = 0;
    std::uint32_t type = 0;
    // Relative to start, and equal to length when the node has no children.
    size_t childrenOffset = 0;
};

// Rounds up to a multiple of four: 13 becomes 16, and 16 stays 16.
size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

std::uint32_t ReadU32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Fills node from the bytes at `at`, reading no further than `available`. The address must be
// 4-byte aligned because the key is later read through a wchar_t pointer. A node needs at least 16
// bytes, the header and an empty key's terminator. On failure node may be partly filled and must
// not be used.
bool ParseNode(const std::uint8_t* at, size_t available, Node& node)
{
    if (available < kNodeHeaderSize || reinterpret_cast<std::uintptr_t>(at) % 4)
        return false;
    node.start = at;
    node.length = ReadU32(at);
    node.valueLength = ReadU32(at + 4);
    node.type = ReadU32(at + 8);
    // Values are binary (0) or text (1); any other type marks a damaged node.
    if (node.length < kNodeHeaderSize + 4 || node.length > available || node.type > 1)
        return false;
    size_t pos = kNodeHeaderSize;
    node.key = reinterpret_cast<const wchar_t*>(at + pos);
    // Keys are stored as 4-byte characters. For the key "abc" the characters take bytes 12 to 23
    // and the terminator 24 to 27, so the value starts at 28.
    while (pos + 4 <= node.length && ReadU32(at + pos) != 0)
        pos += 4;
    if (pos + 4 > node.length)
        return false;
    pos += 4;
    if (node.valueLength > node.length - pos)
        return false;
    node.value = at + pos;
    // A text value ends with its terminator: callers read it as a C string.
    if (node.type == 1 && node.valueLength > 0
        && (node.valueLength % sizeof(wchar_t) != 0 || ReadU32(node.value + node.valueLength - 4) != 0))
        return false;
    // Children start on a 4-byte boundary: a 6-byte value at 28 ends at 34, so they begin at 36.
    // The clamp covers a last node whose length leaves out the padding.
    node.childrenOffset = std::min(Align4(pos + node.valueLength), node.length);
    return true;
}

// Compares without regard to case, and both strings must end together, so a prefix does not match.
bool KeyEquals(const wchar_t* key, const std::wstring& part)
{
    size_t i = 0;
    for (; key[i] && i < part.size(); ++i)
        if (std::towlower(static_cast<wint_t>(key[i])) != std::towlower(static_cast<wint_t>(part[i])))
            return false;
    return key[i] == L'\0' && i == part.size();
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    std::string path;
    std::uint32_t offset = 0, size = 0;
    if (!LocateVersionRecord(fileName, path, offset, size))
        return 0;
    return size;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path;
    std::uint32_t offset = 0, size = 0;
    if (!LocateVersionRecord(fileName, path, offset, size))
        return FALSE;
    if (length < size) {
        // A cut block would tell VerQueryValueW of nodes past the caller's buffer.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // LocateVersionRecord's own section object is gone by now, so the section is opened again
    // through the path it returned.
    ElfSection section(path, morvane_rsrc::kSectionName);
    if (!section.Read(offset, data, size)) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (!block || !subBlock || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    Node node;
    // The root's own length serves as the bound here, since no buffer size is passed in. That
    // relies on the block having come from GetFileVersionInfoW, whose lookup checked this length
    // against the record.
    if (!ParseNode(bytes, ReadU32(bytes), node)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    // Walk the path one key at a time; "\\" alone names the root's value.
    std::wstring rest = subBlock;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t end = rest.find(L'\\', pos);
        if (end == std::wstring::npos)
            end = rest.size();
        const std::wstring part = rest.substr(pos, end - pos);
        pos = end + 1;
        // Leading, trailing and doubled separators give empty parts, which leave the current node
        // as it is.
        if (part.empty())
            continue;
        bool found = false;
        size_t at = node.childrenOffset;
        while (at + kNodeHeaderSize <= node.length) {
            Node child;
            // A damaged child ends the search at this level, because its length cannot be used to
            // find the next sibling.
            if (!ParseNode(node.start + at, node.length - at, child))
                break;
            if (KeyEquals(child.key, part)) {
                node = child;
                found = true;
                break;
            }
            // Siblings are aligned too. ParseNode accepts no length below 16, so the loop moves
            // forward each time.
            at += Align4(child.length);
        }
        if (!found) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            if (length)
                *length = 0;
            return FALSE;
        }
    }
    // The string tables hold texts, which callers read up to their terminator: a binary value
    // there is no string.
    const size_t first = std::min(rest.find_first_not_of(L'\\'), rest.size());
    // Takes the first path component, such as "StringFileInfo" from a full path. Without a further
    // separator find gives npos, and the huge count makes substr take the rest.
    const std::wstring table = rest.substr(first, rest.find(L'\\', first) - first);
    if (node.type != 1 && KeyEquals(L"StringFileInfo", table)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        if (length)
            *length = 0;
        return FALSE;
    }
    *buffer = const_cast<std::uint8_t*>(node.value);
    // Text is counted in characters with its terminator: 24 bytes are reported as 6.
    if (length)
        *length = node.type == 1 ? node.valueLength / sizeof(wchar_t) : node.valueLength;
    return TRUE;
}
