// Internal helpers of the GDI+ implementation.
#pragma once

#include "platform/gdiplus/gdiplus_types.h"

#include <cairo.h>

namespace Gdiplus::detail {

bool IsRunning();

}  // namespace Gdiplus::detail
