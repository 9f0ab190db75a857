// LoadPngImage: a GDI+ image decoded from a "PNG" resource of the class library's resource
// module. The caller owns the image; the stream and memory block behind it go with it.
#pragma once

#include "platform/gdiplus/gdiplus.h"

// Null for a missing or empty resource or when memory runs out; bytes that do not decode give
// an image in an error state (width and height 0).
Gdiplus::Image* LoadPngImage(UINT id);

// Starts decoding "PNG" resource `id` of the executable on a thread of its own, so that its
// first LoadPngImage finds the picture decoded (or waits for the rest of it). For a picture that
// is needed at once but can be known before the program is up: a start-up's first window.
void PredecodePngImage(UINT id);
