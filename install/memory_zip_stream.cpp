/*
 * Lets minizip read an archive from a memory block through its table of file callbacks.
 * SetMemoryZipStreamFunctions puts the stream in `opaque`, and Open returns that same pointer as
 * the file handle, so the callbacks share one position and one failure flag. The caller owns both
 * the stream and its bytes, which must outlive the reader.
 */
#include "install/memory_zip_stream.h"

#include <algorithm>
#include <minizip/ioapi.h>
#include <cstring>

namespace {

MemoryZipStream* StreamOf(voidpf opaque) { return static_cast<MemoryZipStream*>(opaque); }

voidpf ZCALLBACK Open(voidpf opaque, const void*, int mode)
{
    // Only reading is offered: the bytes are the executable's own resource.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    StreamOf(opaque)->position = 0;
    StreamOf(opaque)->failed = false;
    return opaque;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size)
{
    MemoryZipStream* s = StreamOf(stream);
    // Taking the smaller value keeps the subtraction from wrapping. With size 100 and position 90,
    // a request for 20 copies 10, moves to 100 and sets `failed`, which stays set until the next
    // Open.
    const std::uint64_t available = s->size - std::min(s->position, s->size);
    const auto n = static_cast<uLong>(std::min<std::uint64_t>(size, available));
    std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    if (n < size)
        s->failed = true;
    return n;
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream)
{
    return StreamOf(stream)->position;
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    MemoryZipStream* s = StreamOf(stream);
    std::uint64_t base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->size; break;
    default: return -1;
    }
    // Testing the offset first keeps `size - offset` from wrapping. With size 100, position 90 and
    // offset 20, 90 exceeds 80 and the seek fails without moving. Landing exactly on the end is
    // allowed.
    if (offset > s->size || base > s->size - offset)
        return -1;
    s->position = base + offset;
    return 0;
}

int ZCALLBACK Close(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK Error(voidpf, voidpf stream)
{
    return StreamOf(stream)->failed ? 1 : 0;
}

}  // namespace

void SetMemoryZipStreamFunctions(MemoryZipStream* stream, zlib_filefunc64_def& functions)
{
    functions = zlib_filefunc64_def{};
    functions.zopen64_file = Open;
    functions.zread_file = Read;
    functions.zwrite_file = Write;
    functions.ztell64_file = Tell;
    functions.zseek64_file = Seek;
    functions.zclose_file = Close;
    functions.zerror_file = Error;
    functions.opaque = stream;
}
