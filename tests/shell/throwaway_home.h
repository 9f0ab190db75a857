// A throw-away HOME with its own XDG folders and registry hives, set up once per test process
// (GLib keeps some of these folders once it has read them, so they must not change later)
// and removed when the process ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ThrowawayHome {
public:
    static const ThrowawayHome& Get()
    {
        static ThrowawayHome home;
        return home;
    }

    const std::string& Root() const { return m_root; }
    std::string Home() const { return m_root + "/home"; }
    std::string DataHome() const { return m_root + "/home/.local/share"; }
    std::string ConfigHome() const { return m_root + "/home/.config"; }
    std::string CacheHome() const { return m_root + "/home/.cache"; }
    std::string MachineHive() const { return m_root + "/machine"; }

    // Environment for a child process: the same folders.
    std::string EnvPrefix() const
    {
        return "HOME='" + Home() + "' XDG_DATA_HOME='" + DataHome() + "' XDG_CONFIG_HOME='" + ConfigHome() +
               "' XDG_CACHE_HOME='" + CacheHome() + "' MORVANE_MACHINE_HIVE_DIR='" + MachineHive() + "' ";
    }

private:
    ThrowawayHome()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/morvane-home-XXXXXX";
        m_root = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        std::filesystem::create_directories(ConfigHome());
        std::filesystem::create_directories(MachineHive());
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
        setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
        setenv("XDG_CACHE_HOME", CacheHome().c_str(), 1);
        setenv("MORVANE_MACHINE_HIVE_DIR", MachineHive().c_str(), 1);
    }
    ~ThrowawayHome()
    {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }

    std::string m_root;
};
