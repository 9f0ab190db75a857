#include "platform/backend/gtk/desktop_work_area.h"

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include "platform/backend/gtk/x11_property.h"
#include <gdk/gdkx.h>

namespace desktop_work_area {

bool Read(GdkDisplay* display, GdkRectangle& area)
{
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    // A property left behind by a window manager that is gone no longer holds.
    if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WORKAREA")))
        return false;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    const Window root = DefaultRootWindow(xdisplay);
    const Atom workArea = XInternAtom(xdisplay, "_NET_WORKAREA", False);
    const Atom currentDesktop = XInternAtom(xdisplay, "_NET_CURRENT_DESKTOP", False);
    // Four values a desktop, for up to 256 desktops.
    return CurrentArea(x11_property::Cardinals(xdisplay, root, workArea, 1024),
                       x11_property::Cardinals(xdisplay, root, currentDesktop, 1), area);
}

bool CurrentArea(const std::vector<long>& workAreas, const std::vector<long>& currentDesktop, GdkRectangle& area)
{
    // Xlib widens 32-bit values with their sign: "no desktop" (0xFFFFFFFF) arrives as -1.
    const long desktop = currentDesktop.empty() ? 0 : currentDesktop[0];
    if (desktop < 0 || static_cast<unsigned long>(desktop) >= workAreas.size() / 4)
        return false;
    const long* values = workAreas.data() + 4 * desktop;
    if (values[2] <= 0 || values[3] <= 0)
        return false;
    area = GdkRectangle{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                        static_cast<int>(values[3])};
    return true;
}

} // namespace desktop_work_area
