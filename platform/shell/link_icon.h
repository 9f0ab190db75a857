// The image a link shows when no icon location was set: the target program's application icon
// (its group icon with the lowest id), written as an .ico file beside the target.
#pragma once

#include <string>

// Returns the icon file's path, or an empty text when there is no icon to show. A target that
// does not exist yet (an installer writes its links before it copies the program into place)
// gets the icon of the running program, which is the program being installed.
std::string IconFileForTarget(const std::string& targetPath);
