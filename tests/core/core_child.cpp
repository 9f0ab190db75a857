// A child program for the process tests: writes what the layer tells it about its own start
// into the file named by its first argument, then exits with code 7.
#include "platform/core/cstring.h"
#include "platform/core/process.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    if (argc < 2)
        return 2;
    const std::wstring line = GetCommandLineW();
    std::ofstream out(argv[1], std::ios::binary);
    out << WideToUtf8(line) << "\n" << (std::getenv("RAW_COMMAND_LINE") ? "leaked" : "clean") << "\n";
    for (int i = 2; i < argc; ++i)
        out << "[" << argv[i] << "]";
    out << "\n";
    return 7;
}
