// Shell paths at the POSIX boundary: `\` and `/` are both separators, and a final ".lnk"
// (a shell link) is the ".desktop" file that stands for it on this platform.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

std::string ShellPathToPosix(LPCWSTR path);
