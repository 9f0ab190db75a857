// A throw-away HOME with its own XDG folders and registry hives, set up once per test process
// (GLib, and the client's own directory, keep some of these folders once they have read them,
// so they must not change later) and removed when the process ends.
#pragma once

#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class ThrowawayHome {
public:
    static const ThrowawayHome& Get()
    {
        static ThrowawayHome home;
        return home;
    }

    const std::string& Root() const { return m_root.path(); }
    std::string Home() const { return Root() + "/home"; }
    std::string DataHome() const { return Root() + "/home/.local/share"; }
    std::string ConfigHome() const { return Root() + "/home/.config"; }
    std::string CacheHome() const { return Root() + "/home/.cache"; }
    std::string MachineHive() const { return Root() + "/machine"; }
    // Where the client installs itself below this home (its client directory too).
    std::string ClientInstallDir() const { return DataHome() + "/Zelqomorvane/morvane"; }

    // Environment for a child process: the same folders.
    std::string EnvPrefix() const
    {
        return "HOME='" + Home() + "' XDG_DATA_HOME='" + DataHome() + "' XDG_CONFIG_HOME='" + ConfigHome() +
               "' XDG_CACHE_HOME='" + CacheHome() + "' MORVANE_MACHINE_HIVE_DIR='" + MachineHive() + "' ";
    }

private:
    ThrowawayHome()
    {
        for (const std::string& dir : {ConfigHome(), MachineHive()})
            std::filesystem::create_directories(dir);
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
        setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
        setenv("XDG_CACHE_HOME", CacheHome().c_str(), 1);
        setenv("MORVANE_MACHINE_HIVE_DIR", MachineHive().c_str(), 1);
    }

    TempDir m_root;
};
