// Unpacks a ZIP file with the client's extraction layer, entry by entry the way the resource
// archive is unpacked at installation (the archive read in place from memory), for the
// comparison with unzip.
//
// usage: bench_unpack ARCHIVE.zip FOLDER
#include "install/archive_layer.h"
#include "platform/core/cstring.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_unpack ARCHIVE.zip FOLDER\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size == 0) {
        std::fprintf(stderr, "bench_unpack: cannot read %s\n", argv[1]);
        return 1;
    }
    void* bytes = mmap(nullptr, info.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    HARCHIVE archive = bytes == MAP_FAILED ? nullptr : OpenArchiveFromMemory(bytes, info.st_size);
    if (!archive) {
        std::fprintf(stderr, "bench_unpack: %s is not a ZIP archive\n", argv[1]);
        return 1;
    }
    SetExtractBaseDir(archive, Utf8ToWide(argv[2]).c_str());
    ArchiveEntry entry{};
    GetArchiveEntry(archive, -1, &entry);
    const int count = entry.index;
    int failed = 0;
    for (int index = 0; index < count; ++index) {
        if (GetArchiveEntry(archive, index, &entry) != ARCHIVE_OK || ExtractArchiveEntry(archive, index, entry.name) != ARCHIVE_OK)
            ++failed;
    }
    CloseArchive(archive);
    munmap(bytes, info.st_size);
    if (failed) {
        std::fprintf(stderr, "bench_unpack: %d of %d entries failed\n", failed, count);
        return 1;
    }
    return 0;
}
