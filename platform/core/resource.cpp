#include "platform/core/resource.h"

#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/process.h"
#include "platform/core/resource_blob.h"

#include <algorithm>

namespace {

// Only the running executable has resources: null or its own module handle.
const ResourceBlob* BlobOf(HMODULE module)
{
    if (module && module != GetModuleHandleW(nullptr)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const ResourceBlob& blob = ResourceBlob::OfRunningProgram();
    if (blob.Empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return &blob;
}

// Turns a handle back into its directory entry. The Contains check comes before the cast, so a
// null or foreign pointer ends in ERROR_INVALID_HANDLE and is not dereferenced.
const morvane_rsrc::BlobEntry* EntryOf(HMODULE module, HRSRC resource)
{
    const ResourceBlob* blob = BlobOf(module);
    if (!blob)
        return nullptr;
    if (!resource || !blob->Contains(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<const morvane_rsrc::BlobEntry*>(resource);
}

// String `id` in place: its characters (not NUL-terminated) and count; false when the table
// lacks it. A bundle holds 16 strings, each a count followed by UTF-32 characters.
bool FindString(HMODULE module, UINT id, const wchar_t*& text, std::uint32_t& length)
{
    // Bundles are numbered from 1: id 35 lies in bundle 35 / 16 + 1 = 3, at index 35 % 16 = 3.
    const UINT bundle = id / morvane_rsrc::kStringsPerBundle + 1;
    // An integer resource id has 16 bits; a larger bundle number would be taken for a name pointer
    // by the lookup.
    if (bundle > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(bundle), RT_STRING);
    if (!found)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    size_t at = 0;
    // Strings have no index table, so the earlier ones are skipped by their counts. at never
    // exceeds size, which keeps the unsigned size - at from wrapping.
    for (UINT index = 0;; ++index) {
        if (size - at < 4)
            break;
        const std::uint32_t count = *reinterpret_cast<const std::uint32_t*>(bytes + at);
        at += 4;
        // Dividing the remaining size avoids the overflow that count * 4 could have with a damaged
        // count.
        if (count > (size - at) / 4)
            break;
        if (index == id % morvane_rsrc::kStringsPerBundle) {
            // An empty slot is treated like a missing string.
            if (count == 0)
                break;
            text = reinterpret_cast<const wchar_t*>(bytes + at);
            length = count;
            return true;
        }
        at += count * 4;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    const ResourceBlob* blob = BlobOf(module);
    if (!blob)
        return nullptr;
    DWORD error = 0;
    const morvane_rsrc::BlobEntry* entry = blob->Find(type, name, error);
    if (!entry) {
        SetLastError(error);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<morvane_rsrc::BlobEntry*>(entry));
}

// The pointer leads straight into the blob. The const is cast away only to fit HGLOBAL; callers
// must treat the bytes as read-only.
HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    const morvane_rsrc::BlobEntry* entry = EntryOf(module, resource);
    if (!entry)
        return nullptr;
    return const_cast<std::uint8_t*>(ResourceBlob::OfRunningProgram().DataOf(*entry));
}

// 0 stands for failure but is also the size of an empty resource.
DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const morvane_rsrc::BlobEntry* entry = EntryOf(module, resource);
    return entry ? entry->dataSize : 0;
}

LPVOID LockResource(HGLOBAL resource)
{
    // The data of a loaded resource is already its place in the mapped section.
    return resource;
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax)
{
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const wchar_t* text = nullptr;
    std::uint32_t length = 0;
    // Looked up before bufferMax is examined, because the bufferMax 0 case needs the text's place
    // rather than a copy.
    const bool found = FindString(module, id, text, length);
    if (bufferMax == 0) {
        // The caller asks for a read-only pointer to the text in place.
        *reinterpret_cast<const wchar_t**>(buffer) = found ? text : nullptr;
        // The text in place has no terminator, so the caller has to rely on this length.
        return found ? static_cast<int>(length) : 0;
    }
    if (bufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!found) {
        buffer[0] = L'\0';
        return 0;
    }
    // Leaves room for the terminator: with length 10 and bufferMax 5, four characters are copied
    // and 4 is returned. With bufferMax 1 only the terminator is written and the result is 0.
    const std::uint32_t copied = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(bufferMax - 1));
    std::copy(text, text + copied, buffer);
    buffer[copied] = L'\0';
    return static_cast<int>(copied);
}

// Uses the running program's string table. A missing id clears the string instead of keeping its
// old text.
BOOL CString::LoadString(UINT id)
{
    const wchar_t* text = nullptr;
    std::uint32_t length = 0;
    if (!FindString(nullptr, id, text, length)) {
        Empty();
        return FALSE;
    }
    *this = CString(text, static_cast<int>(length));
    return TRUE;
}
