/*
 * Converts raw ZIP entry fields into the names, attributes and UTC times of ArchiveEntry, and
 * creates the folders an entry needs. The functions keep no shared state. CleanEntryName strips
 * what it can from a name but may leave a leading "..", which StaysInsideBase then refuses.
 * ApplyExtendedTimestamps overwrites just the times it finds, so times already set in the entry,
 * such as one from EntryDosTime, remain as a fallback.
 */
#include "install/archive_entry_fields.h"

#include "platform/core/files.h"
#include "platform/core/systime.h"

namespace {

// FILETIME counts 100 ns ticks from 1601, hence ten million per second plus the distance to 1970.
// Negative seconds work too: even the lowest 32-bit value, in 1901, leaves the tick count
// positive.
FILETIME FileTimeFromUnixSeconds(std::int32_t seconds)
{
    const std::int64_t ticks = std::int64_t(seconds) * 10000000LL + 116444736000000000LL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    return ft;
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// Repeats until a pass changes nothing, as one removal can expose another prefix. "C:\a\..\b.txt"
// loses "C:", then the leading separator, then everything through "\..\", leaving "b.txt". The at
// + 4 relies on all four patterns being four characters long.
std::wstring CleanEntryName(std::wstring name)
{
    static const wchar_t* const kParentSteps[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
    for (bool changed = true; changed;) {
        changed = false;
        if (name.size() >= 2 && name[1] == L':') {
            name.erase(0, 2);
            changed = true;
        }
        if (!name.empty() && IsEntryPathSeparator(name[0])) {
            name.erase(0, 1);
            changed = true;
        }
        for (const wchar_t* step : kParentSteps) {
            const size_t at = name.find(step);
            if (at != std::wstring::npos) {
                name.erase(0, at + 4);
                changed = true;
                break;
            }
        }
    }
    return name;
}

bool StaysInsideBase(const std::wstring& name)
{
    if (name.empty() || IsEntryPathSeparator(name[0]) || (name.size() >= 2 && name[1] == L':'))
        return false;
    size_t start = 0;
    // Looks at whole components, so "a..b" passes while "a\.." fails. With <=, a trailing
    // separator yields one last empty component, which is harmless.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsEntryPathSeparator(name[end]))
            ++end;
        if (name.compare(start, end - start, L"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void EnsureDirectoryPath(const WCHAR* base, const WCHAR* folderPath)
{
    std::wstring prefix = base ? base : L"";
    if (!prefix.empty()) {
        if (!PathFileExistsW(prefix.c_str()))
            CreateDirectoryW(prefix.c_str(), nullptr);
        if (!IsEntryPathSeparator(prefix.back()))
            prefix += L'\\';
    }
    std::wstring folder = folderPath ? folderPath : L"";
    while (!folder.empty() && IsEntryPathSeparator(folder.back()))
        folder.pop_back();
    if (folder.empty())
        return;
    // Parents come first, since CreateDirectoryW makes only one level: "a\b\c" recurses to "a\b",
    // then to "a". Failures are not reported, so a caller notices them only when it uses the
    // folder.
    const size_t last = folder.find_last_of(L"\\/");
    if (last != std::wstring::npos && last > 0)
        EnsureDirectoryPath(base, folder.substr(0, last).c_str());
    const std::wstring path = prefix + folder;
    if (!PathFileExistsW(path.c_str()))
        CreateDirectoryW(path.c_str(), nullptr);
}

DWORD EntryAttributes(std::uint32_t versionMadeBy, std::uint32_t external)
{
    switch (versionMadeBy >> 8) {
    case 0:   // MS-DOS
    case 7:   // Macintosh
    case 11:  // NTFS
    case 14:  // VFAT
        // Keeps read-only, hidden, system, directory and archive; other bits, such as the volume
        // label 0x08, are dropped.
        return external & (0x01 | 0x02 | 0x04 | 0x10 | 0x20);
    default: {
        // Unix and the rest: the mode sits in the high word.
        DWORD attributes = 0x20;
        // Bit 30 is the directory bit of the Unix mode and bit 23 the owner's write permission.
        // Mode 0x41ED (a folder, 755) gives 0x30; mode 0x8124 (a file, 444) gives 0x21.
        if (external & (1u << 30))
            attributes |= 0x10;
        if (!(external & (1u << 23)))
            attributes |= 0x01;
        return attributes;
    }
    }
}

// The date is in the high word, the time in the low one, with seconds halved. 0x586163C5 reads as
// 2024-03-01 12:30:10 local time. An impossible date, such as month 0 from an all-zero field,
// returns a zero FILETIME.
FILETIME EntryDosTime(std::uint32_t dosDateTime)
{
    const std::uint32_t date = dosDateTime >> 16, time = dosDateTime & 0xFFFF;
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(1980 + (date >> 9));
    local.wMonth = static_cast<WORD>((date >> 5) & 0x0F);
    local.wDay = static_cast<WORD>(date & 0x1F);
    local.wHour = static_cast<WORD>(time >> 11);
    local.wMinute = static_cast<WORD>((time >> 5) & 0x3F);
    local.wSecond = static_cast<WORD>((time & 0x1F) * 2);
    FILETIME localTime{}, utc{};
    if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utc))
        return FILETIME{};
    return utc;
}

void ApplyExtendedTimestamps(const std::uint8_t* extra, size_t size, ArchiveEntry& entry)
{
    if (!extra || size < 5)
        return;
    // Each record is a 2-byte tag, a 2-byte data size and its data. A record whose data runs
    // past the field ends the walk: the field is damaged from there on.
    size_t at = 0;
    // at never passes size, because a record is accepted only if its data fits, so the subtraction
    // cannot wrap.
    while (size - at > 4) {
        const std::uint16_t tag = Le16(extra + at);
        const size_t dataSize = Le16(extra + at + 2);
        const size_t data = at + 4;
        if (dataSize > size - data)
            return;
        const size_t end = data + dataSize;
        if (tag == 0x5455) {  // "UT"
            if (data == end)
                return;
            const std::uint8_t flags = extra[data];
            size_t field = data + 1;
            FILETIME* targets[] = {&entry.writeTime, &entry.accessTime, &entry.creationTime};
            for (int bit = 0; bit < 3; ++bit) {
                if (!(flags & (1 << bit)))
                    continue;
                // The flags may announce more times than are stored. Flags 7 with 5 data bytes
                // sets the write time and stops here, leaving the other two as they were.
                if (end - field < 4)
                    return;
                const auto seconds = static_cast<std::int32_t>(
                    std::uint32_t(extra[field]) | std::uint32_t(extra[field + 1]) << 8 |
                    std::uint32_t(extra[field + 2]) << 16 | std::uint32_t(extra[field + 3]) << 24);
                *targets[bit] = FileTimeFromUnixSeconds(seconds);
                field += 4;
            }
            return;
        }
        at = end;
    }
}
