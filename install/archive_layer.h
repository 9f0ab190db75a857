// The client's small ZIP extraction layer: opens an archive held in memory, lists its entries
// with cleaned names, attributes and times, and writes entries to files under a base folder.
// The ZIP structures and inflation are zlib's minizip reader; this layer adds names, times,
// attributes, folders and the rule that nothing is ever written outside the base folder.
#pragma once

#include "install/archive_entry.h"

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
// no file behind (a partial file would pass for a good one later) and whatever was at the
// output name stays as it was.
DWORD ExtractArchiveEntry(HARCHIVE archive, int index, const WCHAR* outputName);
DWORD CloseArchive(HARCHIVE archive);
