// PNG bytes to the ARGB32 surface every image of this GDI+ holds, and the one picture a program
// may have decoded ahead, on a thread of its own, while its start-up goes on.
#pragma once

#include "platform/gdiplus/gdiplus_types.h"

#include <cairo.h>

#include <cstddef>

namespace Gdiplus {

// Starts decoding `bytes` on a thread of its own; the first image decoded from the same bytes
// then takes that surface instead of decoding them again. The bytes must stay valid and
// unchanged for the process's life (a resource's, for example). Only the first call counts;
// the thread is joined when the process ends normally.
void PredecodePng(const void* bytes, size_t size);

namespace detail {

// The decoded picture (ARGB32, as every image here holds it), or null with the status GDI+ gives
// for bytes it cannot decode or for memory that runs out.
cairo_surface_t* DecodePng(const unsigned char* bytes, size_t size, Status* status);

// The surface PredecodePng made of bytes equal to these, waiting for it if it is not done yet;
// null when there was none (or it was taken). The caller owns the surface.
cairo_surface_t* TakePredecodedPng(const unsigned char* bytes, size_t size, Status* status);

}  // namespace detail

}  // namespace Gdiplus
