// The seam between icons and the parts of the platform that show them (the display backends,
// the tray). Client code never includes this header.
#pragma once

#include "platform/core/wintypes.h"

#include <cairo.h>

#include <vector>

// The icon's picture: a premultiplied ARGB32 image surface. Not referenced; valid until
// DestroyIcon. Null for a handle that is not a live icon.
cairo_surface_t* GetIconSurface(HICON icon);
// The icon's picture first, then the other sizes of the icon file or resource it was loaded from,
// one per size, each at its own size (none for an icon made from one image). Not referenced;
// valid until DestroyIcon. Empty for a handle that is not a live icon.
std::vector<cairo_surface_t*> GetIconPictures(HICON icon);
