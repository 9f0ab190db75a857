// One throw-away HOME with its XDG folders for the whole test program: the client directory is
// computed once per process, so every test of the program shares it.
#pragma once

#include "tests/core/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

class ClientHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        home = std::make_unique<TempDir>();
        for (const char* dir : {"data", "config", "cache"})
            std::filesystem::create_directories(home->file(dir));
        setenv("HOME", home->path().c_str(), 1);
        setenv("XDG_DATA_HOME", home->file("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", home->file("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", home->file("cache").c_str(), 1);
    }
    void TearDown() override { home.reset(); }

    // The installation directory, which is also the client directory.
    static std::string InstallDir() { return home->file("data/Zelqomorvane/morvane"); }

    static inline std::unique_ptr<TempDir> home;
};
