// The part of a layered window that is really there: what the user sees and what takes the
// mouse. On Windows, colour-keyed pixels and pixels of alpha 0 are both invisible and let
// clicks through to the window below; an X11 shape gives the same without a compositor.
#pragma once

#include <cairo.h>

#include "platform/user/window_backend.h"

// Whether the layering leaves holes in the window (a colour key or per-pixel alpha).
bool LayeringHasHoles(const NativeLayering& layering);

// The pixels of an ARGB32 surface that remain: not of the colour key (Attributes with a key),
// or of alpha above 0 (PerPixel). Null when the layering leaves no holes. The caller destroys
// the region.
cairo_region_t* CreateLayeredRegion(cairo_surface_t* surface, const NativeLayering& layering);
// Brings such a region up to date with what was drawn inside area: a window's surface changes
// a part at a time, and the whole picture is large.
void UpdateLayeredRegion(cairo_region_t* region, cairo_surface_t* surface, const NativeLayering& layering,
                         cairo_rectangle_int_t area);

// Makes colour-keyed pixels fully transparent in a copy of the surface and applies the
// constant alpha, for drawing on a compositing screen. The caller destroys the result.
cairo_surface_t* CreateLayeredImage(cairo_surface_t* surface, const NativeLayering& layering);
// Brings such a copy (of the same size) up to date inside area.
void UpdateLayeredImage(cairo_surface_t* image, cairo_surface_t* surface, const NativeLayering& layering,
                        cairo_rectangle_int_t area);
