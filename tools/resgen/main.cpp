// resgen: makes the build-time resource files, the same bytes on every build.
//
//   resgen zip OUT NAME=FILE@YYYY-MM-DDTHH:MM:SS...   deflated entries, MS-DOS host, archive attribute
//   resgen icon uninstall OUT                          the uninstall icon (16x16)
//   resgen bmp OUT WIDTH HEIGHT R G B                  a 24-bit bitmap of one colour
#include "tools/resgen/icon_art.h"
#include "tools/resgen/image_files.h"
#include "tools/resgen/zip_writer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Returns 2, so a caller can tell a wrong command line from a failed run, which exits with 1.
int Usage()
{
    std::cerr << "usage: resgen zip OUT NAME=FILE@YYYY-MM-DDTHH:MM:SS...\n"
                 "       resgen icon uninstall OUT\n"
                 "       resgen bmp OUT WIDTH HEIGHT R G B\n";
    return 2;
}

// Parses a decimal number and throws unless it lies in minimum..maximum, both included.
int Number(const std::string& text, int minimum, int maximum)
{
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // A nonzero *end means text is left after the digits. Empty text needs its own test, since end
    // then points at the terminator and the value is 0. An overflowing number comes back as the
    // limit of long, which lies outside the ranges used here.
    if (text.empty() || *end || v < minimum || v > maximum)
        throw std::runtime_error("not a number in " + std::to_string(minimum) + ".." + std::to_string(maximum) + ": " + text);
    return static_cast<int>(v);
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes unchanged, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes beside the target and renames at the end, so a failed write does not leave a half-written
// file under the final name.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out errors such as a full disk while they can still be reported;
        // the destructor would swallow them.
        if (!out.flush())
            throw std::runtime_error("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

// NAME=FILE@YYYY-MM-DDTHH:MM:SS; the time is stored as the entry's DOS date and time.
ZipEntryLayout ParseEntry(const std::string& arg)
{
    // The first = ends the name and the last @ starts the time, so the file path between them may
    // contain both characters.
    const size_t eq = arg.find('=');
    const size_t at = arg.rfind('@');
    // 19 is the length of the time text, so the cuts at fixed positions below stay in range.
    if (eq == std::string::npos || at == std::string::npos || at < eq || arg.size() - at - 1 != 19)
        throw std::runtime_error("entry is NAME=FILE@YYYY-MM-DDTHH:MM:SS: " + arg);
    const std::string when = arg.substr(at + 1);
    ZipEntryLayout entry;
    entry.name = arg.substr(0, eq);
    entry.data = ReadFile(arg.substr(eq + 1, at - eq - 1));
    // A DOS date stores the year in seven bits counted from 1980, which ends at 2107.
    entry.dosDate = DosDate(Number(when.substr(0, 4), 1980, 2107), Number(when.substr(5, 2), 1, 12),
                            Number(when.substr(8, 2), 1, 31));
    entry.dosTime = DosTime(Number(when.substr(11, 2), 0, 23), Number(when.substr(14, 2), 0, 59),
                            Number(when.substr(17, 2), 0, 59));
    return entry;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // At least one entry is required. Entries are passed to BuildZip in command-line order.
        if (args.size() >= 3 && args[0] == "zip") {
            std::vector<ZipEntryLayout> entries;
            for (size_t i = 2; i < args.size(); ++i)
                entries.push_back(ParseEntry(args[i]));
            // Reached only after all entries were parsed and read, so a bad entry fails before any
            // output is written.
            WriteFile(args[1], BuildZip(entries));
        } else if (args.size() == 3 && args[0] == "icon" && args[1] == "uninstall") {
            WriteFile(args[2], EncodeIco({DrawUninstallIcon(16)}));
        } else if (args.size() == 7 && args[0] == "bmp") {
            // The limit of 16384 keeps the encoder's int arithmetic in range: 49152 bytes per row
            // times 16384 rows is about 805 million. The colour range 0 to 255 makes the casts
            // lossless.
            WriteFile(args[1], EncodeSolidBmp(Number(args[2], 1, 16384), Number(args[3], 1, 16384),
                                              static_cast<std::uint8_t>(Number(args[4], 0, 255)),
                                              static_cast<std::uint8_t>(Number(args[5], 0, 255)),
                                              static_cast<std::uint8_t>(Number(args[6], 0, 255))));
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        // Errors thrown by the parsing, reading, encoding and writing steps end here as one
        // message and exit status 1.
        std::cerr << "resgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
