// The image a link shows when no icon location was set: the target program's own icon.
#pragma once

#include <string>

// Writes the target's application icon to an image file and returns that file's path, or an
// empty text when the target carries no icon.
std::string IconFileForTarget(const std::string& targetPath);
