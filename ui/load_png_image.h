// LoadPngImage: a GDI+ image decoded from a "PNG" resource of the class library's resource
// module. The caller owns the image; the stream and memory block behind it go with it.
#pragma once

#include "platform/gdiplus/gdiplus.h"

// Null for a missing or empty resource or when memory runs out; bytes that do not decode give
// an image in an error state (width and height 0).
Gdiplus::Image* LoadPngImage(UINT id);
