// An archive's bytes in memory, seen by the minizip reader as a seekable read-only file.
#pragma once

#include <cstdint>

struct zlib_filefunc64_def_s; // minizip's table of file functions (ioapi.h)

struct MemoryZipStream {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    // Set by a read that ran past the end. The reader takes a short read without an error for
    // zero bytes, so a cut archive would otherwise parse as one full of zeros.
    bool failed = false;
};

// Fills in the reader's file functions over `stream`; the "file name" given to unzOpen2_64 is
// ignored.
void SetMemoryZipStreamFunctions(MemoryZipStream* stream, zlib_filefunc64_def_s& functions);
