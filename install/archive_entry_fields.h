// How the extraction layer reads the fields of a ZIP entry (its name, attributes and times) and
// lays an entry's folders out on disk.
#pragma once

#include "install/archive_entry.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline bool IsEntryPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Strips, until none applies, a leading drive prefix ("C:"), one leading separator, and
// everything up to and including the first "\..\", "\../", "/../" or "/..\".
std::wstring CleanEntryName(std::wstring name);

// True when `name`, taken relative to a base folder, stays inside it: not empty, not absolute,
// no drive prefix, no ".." component.
bool StaysInsideBase(const std::wstring& name);

// Creates every missing folder of `folderPath` below `base` (or of `folderPath` alone when
// base is null), outermost first.
void EnsureDirectoryPath(const WCHAR* base, const WCHAR* folderPath);

// Windows attribute bits from the "version made by" field and the external attributes.
DWORD EntryAttributes(std::uint32_t versionMadeBy, std::uint32_t externalAttributes);

// The DOS date (high word) and time (low word), taken as local time, as a UTC file time.
// All zero when the fields are not a valid date.
FILETIME EntryDosTime(std::uint32_t dosDateTime);

// Applies the first "UT" (extended timestamp) record of a local extra field to the entry's
// times: write, access and creation time in the order of its flag bits.
void ApplyExtendedTimestamps(const std::uint8_t* extra, size_t size, ArchiveEntry& entry);
