#include "platform/backend/gtk/desktop_work_area.h"

#include <algorithm>

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include "platform/backend/gtk/x11_property.h"
#include <gdk/gdkx.h>

namespace desktop_work_area {

namespace {

// The struts of the mapped windows on the root window and one level below it: a window
// manager may keep a dock in a frame of its own (i3 does).
void CollectStruts(Display* display, Window window, int depth, std::vector<Strut>& struts)
{
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return;
    const Atom partial = XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False);
    const Atom plain = XInternAtom(display, "_NET_WM_STRUT", False);
    for (unsigned int i = 0; i < count; ++i) {
        // A dock mapped inside a frame the manager hides for a while (i3 while a window is full
        // screen) still holds its strip: the frame reappears when full screen ends, which is
        // exactly when the work area is asked for.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes))
            continue;
        std::vector<long> values = x11_property::Cardinals(display, children[i], partial, 12);
        if (values.size() < 4)
            values = x11_property::Cardinals(display, children[i], plain, 4);
        if (values.size() >= 4) {
            if (attributes.map_state != IsUnmapped)
                struts.push_back(Strut{values[0], values[1], values[2], values[3]});
        } else if (depth < 1) {
            CollectStruts(display, children[i], depth + 1, struts);
        }
    }
    if (children)
        XFree(children);
}

// Whether the window manager keeps a work area record of its own.
bool Recorded(GdkDisplay* display)
{
    // A property left behind by a window manager that is gone no longer holds.
    return GDK_IS_X11_DISPLAY(display) &&
           gdk_x11_screen_supports_net_wm_hint(gdk_display_get_default_screen(display),
                                               gdk_atom_intern_static_string("_NET_WORKAREA"));
}

std::vector<Strut> DockStruts(GdkDisplay* gdkDisplay, Display* display, Window root)
{
    std::vector<Strut> struts;
    // Windows of other programs may go away while we read them: that is no error of ours.
    gdk_x11_display_error_trap_push(gdkDisplay);
    CollectStruts(display, root, 0, struts);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return struts;
}

} // namespace

bool Read(GdkDisplay* display, GdkRectangle& area)
{
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    const Window root = DefaultRootWindow(xdisplay);
    GdkRectangle pixels{0, 0, 0, 0};
    bool found = false;
    if (Recorded(display)) {
        const Atom workArea = XInternAtom(xdisplay, "_NET_WORKAREA", False);
        const Atom currentDesktop = XInternAtom(xdisplay, "_NET_CURRENT_DESKTOP", False);
        // Four values a desktop, for up to 256 desktops.
        found = CurrentArea(x11_property::Cardinals(xdisplay, root, workArea, 1024),
                            x11_property::Cardinals(xdisplay, root, currentDesktop, 1), pixels);
    } else {
        found = AreaLeftByStruts(DisplayWidth(xdisplay, DefaultScreen(xdisplay)),
                                 DisplayHeight(xdisplay, DefaultScreen(xdisplay)), DockStruts(display, xdisplay, root), pixels);
    }
    if (!found)
        return false;
    // X speaks device pixels; GTK, and so every rectangle of the backend, speaks its units.
    area = ToUnits(pixels, gdk_window_get_scale_factor(gdk_screen_get_root_window(screen)));
    return true;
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

bool AreaLeftByStruts(int width, int height, const std::vector<Strut>& struts, GdkRectangle& area)
{
    long left = 0, right = 0, top = 0, bottom = 0;
    for (const Strut& s : struts) {
        // Any program may set the property: a value past the screen is as good as none.
        auto edge = [](long value, int limit) { return value > 0 && value < limit ? value : 0L; };
        left = std::max(left, edge(s[0], width));
        right = std::max(right, edge(s[1], width));
        top = std::max(top, edge(s[2], height));
        bottom = std::max(bottom, edge(s[3], height));
    }
    if (left + right + top + bottom == 0 || left + right >= width || top + bottom >= height)
        return false;
    area = GdkRectangle{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width - left - right),
                        static_cast<int>(height - top - bottom)};
    return true;
}

GdkRectangle ToUnits(const GdkRectangle& devicePixels, int scale)
{
    if (scale <= 1)
        return devicePixels;
    const int left = (devicePixels.x + scale - 1) / scale;
    const int top = (devicePixels.y + scale - 1) / scale;
    const int right = (devicePixels.x + devicePixels.width) / scale;
    const int bottom = (devicePixels.y + devicePixels.height) / scale;
    return GdkRectangle{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

} // namespace desktop_work_area
