// The work area as the desktop records it for its panels.
#pragma once

#include <gdk/gdk.h>

namespace desktop_work_area {

// The work area of the current desktop from the window manager's record (_NET_WORKAREA), in
// root coordinates. False when no window manager keeps one (a bare X server).
//
// GDK's own monitor work area is no use for this: while a window of the process is full screen
// on the monitor, GDK reports the whole monitor, and a window leaving full screen asks for the
// area above the taskbar at exactly that moment.
bool Read(GdkDisplay* display, GdkRectangle& area);

} // namespace desktop_work_area
