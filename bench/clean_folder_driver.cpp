// Empties a folder with the client's cache cleaner, for the comparison with rm -rf.
//
// usage: bench_clean_folder FOLDER
#include "frame/cache_clean.h"
#include "platform/core/cstring.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_clean_folder FOLDER\n");
        return 2;
    }
    if (!CleanFolder(CString(Utf8ToWide(argv[1]).c_str()))) {
        std::fprintf(stderr, "bench_clean_folder: cannot list %s\n", argv[1]);
        return 1;
    }
    return 0;
}
