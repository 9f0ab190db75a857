// PNG bytes to the ARGB32 surface every picture of the layer is: cairo's reader over the bytes,
// and opaque pictures (which it gives as RGB24, their fourth byte undefined) made ARGB32.
#pragma once

#include <cairo.h>

#include <cstddef>

// Whether the bytes begin with the PNG signature.
bool HasPngSignature(const void* bytes, size_t size);

// A new ARGB32 surface with the same pixels, or null when memory runs out.
cairo_surface_t* CopyToArgbSurface(cairo_surface_t* source);

// The picture, or null with the reader's status (CAIRO_STATUS_NO_MEMORY when memory runs out).
cairo_surface_t* DecodePngSurface(const void* bytes, size_t size, cairo_status_t* status);
