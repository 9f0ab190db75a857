// rescomp: compiles the resource script into the resource blob that is linked into an
// executable's ".morvane_rsrc" section.
//
//   rescomp SCRIPT -o BLOB [--depfile FILE] [-D NAME=VALUE]...
//
// -D gives the build settings that ${NAME} in the script refers to. The dependency file lists
// every file read, so the build recompiles when an image or the archive changes.
#include "tools/rescomp/blob_builder.h"
#include "tools/rescomp/script_compiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: rescomp SCRIPT -o BLOB [--depfile FILE] [-D NAME=VALUE]...\n";
    return 2;
}

// Make-style dependency file: spaces in paths are escaped.
std::string Escape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    // Write beside the target and rename, so an interrupted build never leaves half a blob.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string script;
    std::string output;
    std::string depfile;
    std::map<std::string, std::string> settings;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "-o" || arg == "--depfile" || arg == "-D") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "-o") {
                output = value;
            } else if (arg == "--depfile") {
                depfile = value;
            } else {
                size_t eq = value.find('=');
                if (eq == std::string::npos || eq == 0)
                    return Usage();
                settings[value.substr(0, eq)] = value.substr(eq + 1);
            }
        } else if (arg.rfind("-D", 0) == 0 && arg.size() > 2 && arg.find('=') != std::string::npos) {
            size_t eq = arg.find('=');
            settings[arg.substr(2, eq - 2)] = arg.substr(eq + 1);
        } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
            script = arg;
        } else {
            return Usage();
        }
    }
    if (script.empty() || output.empty())
        return Usage();

    try {
        ScriptCompiler compiler(script, settings);
        std::vector<std::uint8_t> blob = BuildResourceBlob(compiler.Compile());
        if (!WriteFile(output, blob.data(), blob.size())) {
            std::cerr << "rescomp: cannot write " << output << "\n";
            return 1;
        }
        if (!depfile.empty()) {
            std::string text = Escape(output) + ":";
            for (const std::string& file : compiler.FilesRead())
                text += " \\\n  " + Escape(file);
            text += "\n";
            if (!WriteFile(depfile, text.data(), text.size())) {
                std::cerr << "rescomp: cannot write " << depfile << "\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "rescomp: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
