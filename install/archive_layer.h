// The client's small ZIP extraction layer: opens an archive held in memory, lists its entries
// with cleaned names, attributes and times, and writes entries to files under a base folder.
// The ZIP structures and inflation are zlib's minizip reader; this layer adds names, times,
// attributes, folders and the rule that nothing is ever written outside the base folder.
#pragma once

#include "platform/core/wintypes.h"

// Result codes (0 is success).
constexpr DWORD ARCHIVE_OK = 0;
constexpr DWORD ARCHIVE_ERROR_OPEN = 0x200;        // not a ZIP archive / output file not created
constexpr DWORD ARCHIVE_ERROR_WRITE = 0x400;       // writing the output file failed
constexpr DWORD ARCHIVE_ERROR_HEADER = 0x700;      // the entry's local header is inconsistent
constexpr DWORD ARCHIVE_ERROR_EXTRA = 0x800;       // the entry's extra field cannot be read
constexpr DWORD ARCHIVE_ERROR_ENCRYPTED = 0x1000;  // the entry is encrypted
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

class ArchiveReader;

// What the layer hands out: a kind (1 for an archive opened for reading) and the object.
struct ArchiveHandle {
    int kind;
    ArchiveReader* archive;
};
using HARCHIVE = ArchiveHandle*;

constexpr int ARCHIVE_KIND_READ = 1;

// Null when the bytes are not a readable ZIP archive. The bytes must outlive the handle; they
// are read in place, never copied.
HARCHIVE OpenArchiveFromMemory(const void* bytes, unsigned int length);
// Relative output names are taken from `directory` (a separator is appended when missing).
// Before this call the base is the process's current directory.
DWORD SetExtractBaseDir(HARCHIVE archive, const WCHAR* directory);
DWORD GetArchiveEntry(HARCHIVE archive, int index, ArchiveEntry* entry);
// Writes entry `index` under `outputName`, relative to the base folder. A failed entry leaves
// no file behind (a partial file would pass for a good one later).
DWORD ExtractArchiveEntry(HARCHIVE archive, int index, const WCHAR* outputName);
DWORD CloseArchive(HARCHIVE archive);
// Creates every missing folder of `folderPath` below `base` (or of `folderPath` alone when
// base is null), outermost first.
void EnsureDirectoryPath(const WCHAR* base, const WCHAR* folderPath);
