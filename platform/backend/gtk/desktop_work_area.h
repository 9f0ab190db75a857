// The work area as the desktop records it for its panels.
#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace desktop_work_area {

// The work area of the current desktop from the window manager's record (_NET_WORKAREA), in
// root coordinates. False when no window manager keeps one (a bare X server).
//
// GDK's own monitor work area is no use for this: while a window of the process is full screen
// on the monitor, GDK reports the whole monitor, and a window leaving full screen asks for the
// area above the taskbar at exactly that moment.
bool Read(GdkDisplay* display, GdkRectangle& area);

// The current desktop's area in the record: four values (x, y, width, height) per desktop, and
// the current desktop's index (none: the first). False when the record holds no area with a size
// for that index. Any program may write the root window's properties, so any values may come.
bool CurrentArea(const std::vector<long>& workAreas, const std::vector<long>& currentDesktop, GdkRectangle& area);

} // namespace desktop_work_area
