#include "platform/shell/xdg_dirs.h"
#include "platform/shell/web_engine_cache.h"

#include <glib.h>

#include <cstdlib>
#include <fstream>

namespace {

// An XDG variable counts only when it holds an absolute path; the XDG base directory
// rules of freedesktop.org say to ignore relative ones.
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string UnderHome(const char* relative)
{
    return XdgHomeDir() + "/" + relative;
}

} // namespace

std::string XdgHomeDir()
{
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty())
        return home;
    // No HOME in the environment: the password database's answer.
    return g_get_home_dir();
}

std::string XdgDataHome()
{
    std::string dir = AbsoluteEnv("XDG_DATA_HOME");
    return dir.empty() ? UnderHome(".local/share") : dir;
}

std::string XdgConfigHome()
{
    std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
    return dir.empty() ? UnderHome(".config") : dir;
}

std::string XdgCacheHome()
{
    std::string dir = AbsoluteEnv("XDG_CACHE_HOME");
    return dir.empty() ? UnderHome(".cache") : dir;
}

std::string XdgDesktopDir()
{
    // user-dirs.dirs is a shell fragment of lines XDG_DESKTOP_DIR="$HOME/Desktop" or
    // XDG_DESKTOP_DIR="/absolute/path"; other forms are not allowed there.
    std::ifstream file(XdgConfigHome() + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        size_t valueStart = start + key.size();
        size_t valueEnd = line.find('"', valueStart);
        if (valueEnd == std::string::npos)
            continue;
        std::string value = line.substr(valueStart, valueEnd - valueStart);
        if (value.rfind("$HOME", 0) == 0) {
            std::string rest = value.substr(5);
            if (rest.empty() || rest == "/")
                return XdgHomeDir(); // the desktop folder switched off: the home folder stands in
            if (rest[0] == '/')
                return XdgHomeDir() + rest;
        } else if (!value.empty() && value[0] == '/') {
            return value;
        }
    }
    return UnderHome("Desktop");
}

std::string GetWebEngineCacheDir()
{
    return XdgCacheHome() + "/morvane/webkit";
}
