// What a link shows and how the desktop ties it to the running program, for targets that are
// programs of this platform: the application icon (the group icon with the lowest id) installed
// in the user's icon theme, and the window class the program's windows carry.
#pragma once

#include <string>

struct LinkAppearance {
    std::string iconName; // the theme icon's name; empty when the target has no icon
    std::string wmClass;  // StartupWMClass; empty for a program of another kind
};

// A program of this platform gets its icon installed as hicolor theme icons of the user
// ($XDG_DATA_HOME/icons/hicolor/<size>/apps/<name>.png, one per size the icon has), named after
// the program's file name, and the window class it runs under (that file name too,
// backend/gtk/gtk_init.cpp). A target that does not exist yet (an installer writes its links
// before it copies the program into place) is taken to be the running program, which is the
// program being installed. Anything else gets neither.
// Without wantIcon nothing is installed and iconName stays empty (the link names an icon of its own).
LinkAppearance AppearanceForTarget(const std::string& targetPath, bool wantIcon);
