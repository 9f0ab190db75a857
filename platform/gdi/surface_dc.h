// The seam between GDI and the parts of the platform that own surfaces: the window manager
// (a window's backing store), GDI+ (drawing through an HDC) and the layered-window code
// (reading a memory context's pixels). Client code never includes this header.
#pragma once

#include "platform/gdi/gdi.h"

#include <cairo.h>

// A device context drawing onto a surface owned by someone else (a window's backing store);
// client (0,0) is at (originX, originY) of the surface; drawing is clipped to clipOnSurface
// (null: whole surface). The DC holds a reference to the surface until DeleteDC.
HDC CreateSurfaceDC(cairo_surface_t* target, int originX, int originY, const RECT* clipOnSurface);

// The same over a page that is being printed: GetDeviceCaps(TECHNOLOGY) answers DT_RASPRINTER,
// which is how the class library's CDC learns that it is printing.
HDC CreatePrintingSurfaceDC(cairo_surface_t* page);

// The surface a DC draws on (memory DC: the selected bitmap's surface). Not referenced.
cairo_surface_t* GetDCSurface(HDC dc);
// The bitmap's pixels. Not referenced; valid until DeleteObject.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);
// A bitmap over an existing ARGB32 image surface (the bitmap takes its own reference).
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface);

// Where a DC's logical coordinates land: surface point = logical point + offset, and nothing may
// be drawn outside clip (surface coordinates, already cut to the surface).
struct DCSurfaceMapping {
    cairo_surface_t* surface = nullptr;
    int offsetX = 0;
    int offsetY = 0;
    RECT clip = {0, 0, 0, 0};
};
bool GetDCSurfaceMapping(HDC dc, DCSurfaceMapping* mapping);

// Whether the DC was made for printing.
bool IsPrintingDC(HDC dc);
