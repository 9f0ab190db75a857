// Empties a folder with the client's cache cleaner and reports how long the call took: the
// figure that matters once the client runs, without this program's own start-up (it links the
// whole frame, web engine included), for the comparison with rm -rf.
//
// usage: bench_clean_folder FOLDER
// prints: seconds S
#include "frame/cache_clean.h"
#include "platform/core/cstring.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_clean_folder FOLDER\n");
        return 2;
    }
    const CString folder(Utf8ToWide(argv[1]).c_str());
    const auto start = std::chrono::steady_clock::now();
    const bool listed = CleanFolder(folder);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!listed) {
        std::fprintf(stderr, "bench_clean_folder: cannot list %s\n", argv[1]);
        return 1;
    }
    std::printf("seconds %.6f\n", seconds);
    return 0;
}
