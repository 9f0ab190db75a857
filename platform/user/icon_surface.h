// The seam between icons and the parts of the platform that show them (the display backends,
// the tray). Client code never includes this header.
#pragma once

#include "platform/core/wintypes.h"

#include <cairo.h>

// The icon's picture: a premultiplied ARGB32 image surface. Not referenced; valid until
// DestroyIcon. Null for a handle that is not a live icon.
cairo_surface_t* GetIconSurface(HICON icon);
