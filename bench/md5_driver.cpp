// Hashes a file with the client's GetFileMd5 and reports, besides the digest, how long the call
// took and how much the process's peak memory grew during it: the figures that matter once the
// client runs, without this program's own start-up.
//
// usage: bench_md5 FILE
// prints: DIGEST  FILE
//         seconds S peak_growth_kib K
#include "shared/file_md5.h"
#include "platform/core/cstring.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_md5 FILE\n");
        return 2;
    }
    const std::wstring path = Utf8ToWide(argv[1]);
    const long rssBefore = StatusKib("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    CString md5;
    const bool ok = GetFileMd5(path.c_str(), md5);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "bench_md5: cannot hash %s\n", argv[1]);
        return 1;
    }
    std::printf("%s  %s\n", WideToUtf8(md5.GetString()).c_str(), argv[1]);
    std::printf("seconds %.6f peak_growth_kib %ld\n", seconds, StatusKib("VmHWM") - rssBefore);
    return 0;
}
