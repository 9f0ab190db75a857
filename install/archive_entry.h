// What the extraction layer reports: its result codes and its description of one entry. The
// layer's interface (archive_layer.h) and the reader behind it (archive_reader.h) both speak it.
#pragma once

#include "platform/core/wintypes.h"

// Result codes (0 is success).
constexpr DWORD ARCHIVE_OK = 0;
constexpr DWORD ARCHIVE_ERROR_OPEN = 0x200;        // not a ZIP archive / output file not created
constexpr DWORD ARCHIVE_ERROR_WRITE = 0x400;       // writing the output file failed
constexpr DWORD ARCHIVE_ERROR_HEADER = 0x700;      // the entry's local header is inconsistent
constexpr DWORD ARCHIVE_ERROR_EXTRA = 0x800;       // the entry's extra field cannot be read
constexpr DWORD ARCHIVE_ERROR_ENCRYPTED = 0x1000;  // the entry is encrypted
constexpr DWORD ARCHIVE_ERROR_METHOD = 0x2000;     // the entry is neither stored nor deflated
// Bad argument: index below -1 or past the last entry, no handle, or an output name that would
// leave the base folder (absolute, drive prefix or a ".." component).
constexpr DWORD ARCHIVE_ERROR_ARGUMENT = 0x10000;
constexpr DWORD ARCHIVE_ERROR_NOT_READING = 0x80000;  // the handle is not an archive opened for reading
constexpr DWORD ARCHIVE_ERROR_IN_USE = 0x1000000;     // the object was already in use when opened
constexpr DWORD ARCHIVE_ERROR_DATA = 0x5000000;       // data ended early, failed to inflate or failed its CRC

// One entry as the layer describes it.
struct ArchiveEntry {
    int index;            // position from 0; for index -1, the number of entries
    WCHAR name[MAX_PATH]; // cleaned name
    DWORD attributes;     // FILE_ATTRIBUTE_* bits
    FILETIME accessTime;  // UTC
    FILETIME creationTime;
    FILETIME writeTime;
    int compressedSize;
    int uncompressedSize;
};
