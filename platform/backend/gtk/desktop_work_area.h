// The work area as the desktop records it for its panels.
#pragma once

#include <gdk/gdk.h>

#include <array>
#include <vector>

namespace desktop_work_area {

// The work area of the current desktop, in root coordinates of GDK's units (at a GDK_SCALE of 2
// one unit is two device pixels, as for every rectangle GTK hands out). From the window
// manager's record (_NET_WORKAREA); where a manager keeps none (i3, a Wayland compositor's X
// windows), what the docks' reserved edges (_NET_WM_STRUT_PARTIAL, _NET_WM_STRUT) leave of
// the screen. False when neither exists (a bare X server).
//
// GDK's own monitor work area is no use for this: while a window of the process is full screen
// on the monitor, GDK reports the whole monitor, and a window leaving full screen asks for the
// area above the taskbar at exactly that moment.
bool Read(GdkDisplay* display, GdkRectangle& area);

// The current desktop's area in the record: four values (x, y, width, height) per desktop, and
// the current desktop's index (none: the first). False when the record holds no area with a size
// for that index. Any program may write the root window's properties, so any values may come.
bool CurrentArea(const std::vector<long>& workAreas, const std::vector<long>& currentDesktop, GdkRectangle& area);

// What docks leave of a screen of width × height: each strut is the widths reserved at the
// left, right, top and bottom edges (the first four values of either strut property). False
// when no strut reserves anything, or the struts leave nothing.
using Strut = std::array<long, 4>;
bool AreaLeftByStruts(int width, int height, const std::vector<Strut>& struts, GdkRectangle& area);

// A rectangle of device pixels in units of `scale` device pixels, rounded inwards so that the
// area never reaches under a panel.
GdkRectangle ToUnits(const GdkRectangle& devicePixels, int scale);

} // namespace desktop_work_area
