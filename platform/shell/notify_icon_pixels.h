// The picture of an HICON in the form the tray protocol carries: ARGB32, network byte order.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"

// False when the icon has no pixels to give; the tray item then shows a stock icon.
bool IconToArgbPixmap(HICON icon, int& width, int& height, std::vector<unsigned char>& argb);
