// Files the desktop reads (menu entries, theme icons), written whole and renamed into place so a
// reader never sees half of one. A file that already holds exactly these bytes and this mode is
// left as it is: the client writes its entries and icons on every start, and a rewrite would
// cost a flush to disk each time and make the desktop read its menus again.
#pragma once

#include <glib.h>

#include <string>

// False with `error` set (a GLib file error) when the file could not be written.
bool WriteDesktopFile(const std::string& path, const std::string& bytes, int mode, GError** error);
