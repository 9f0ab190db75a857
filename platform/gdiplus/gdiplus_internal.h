// Internal helpers of the GDI+ implementation.
#pragma once

#include "platform/gdiplus/gdiplus_types.h"

#include <cairo.h>

namespace Gdiplus::detail {

bool IsRunning();
// A new ARGB32 surface with the same pixels (null on failure).
cairo_surface_t* CopyToArgb(cairo_surface_t* source);

}  // namespace Gdiplus::detail
