// The user's XDG folders, read from the environment on every call (not cached, so that a
// process - or a test - that moves HOME or XDG_* sees the new folders). UTF-8 absolute paths.
#pragma once

#include <string>

std::string XdgHomeDir();
std::string XdgDataHome();   // $XDG_DATA_HOME, else ~/.local/share
std::string XdgConfigHome(); // $XDG_CONFIG_HOME, else ~/.config
std::string XdgCacheHome();  // $XDG_CACHE_HOME, else ~/.cache
// XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop.
std::string XdgDesktopDir();
