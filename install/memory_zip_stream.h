// An archive's bytes in memory, seen by the minizip reader as a seekable read-only file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <minizip/ioapi.h>

struct MemoryZipStream {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    // Set by a read that ran past the end. The reader takes a short read without an error for
    // zero bytes, so a cut archive would otherwise parse as one full of zeros.
    bool failed = false;
};

// The reader's file functions over `stream`; the "file name" given to unzOpen2_64 is ignored.
zlib_filefunc64_def MemoryZipStreamFunctions(MemoryZipStream* stream);
