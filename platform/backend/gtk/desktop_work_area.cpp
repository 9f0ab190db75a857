#include "platform/backend/gtk/desktop_work_area.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <vector>

namespace desktop_work_area {
namespace {

// The CARDINAL values of a root window property; empty when it is missing or of another type.
std::vector<long> RootCardinals(Display* xdisplay, const char* name)
{
    std::vector<long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(xdisplay, name, False);
    if (XGetWindowProperty(xdisplay, DefaultRootWindow(xdisplay), property, 0, 1024, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data != nullptr) {
        const long* cardinals = reinterpret_cast<const long*>(data); // Xlib hands format 32 out as longs
        values.assign(cardinals, cardinals + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

} // namespace

bool Read(GdkDisplay* display, GdkRectangle& area)
{
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    // A property left behind by a window manager that is gone no longer holds.
    if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WORKAREA")))
        return false;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    return CurrentArea(RootCardinals(xdisplay, "_NET_WORKAREA"), RootCardinals(xdisplay, "_NET_CURRENT_DESKTOP"), area);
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
