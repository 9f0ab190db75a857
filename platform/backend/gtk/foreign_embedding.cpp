#include "platform/backend/gtk/foreign_embedding.h"

#include <cstdint>
#include <vector>

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace foreign_embedding {
namespace {

Atom HandleAtom(Display* display) { return XInternAtom(display, "_MORVANE_HWND", False); }

bool Labelled(Display* display, Window window, unsigned long value)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool match = XGetWindowProperty(display, window, HandleAtom(display), 0, 1, False, XA_CARDINAL, &type, &format,
                                    &count, &after, &data) == Success &&
                 type == XA_CARDINAL && format == 32 && count == 1 &&
                 *reinterpret_cast<unsigned long*>(data) == value;
    if (data)
        XFree(data);
    return match;
}

// Top-level windows of clients sit below the window manager's frames: search the whole tree.
Window FindLabelled(Display* display, Window root, unsigned long value, int depth = 0)
{
    if (Labelled(display, root, value))
        return root;
    if (depth > 6)
        return 0;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    for (Window child : list)
        if (Window found = FindLabelled(display, child, value, depth + 1))
            return found;
    return 0;
}

}  // namespace

void Mark(GdkWindow* window, HWND hwnd)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return;
    Display* display = GDK_WINDOW_XDISPLAY(window);
    unsigned long value = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwnd));
    XChangeProperty(display, GDK_WINDOW_XID(window), HandleAtom(display), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

bool Reparent(GdkWindow* window, HWND foreignParent, int x, int y)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return false;
    GdkDisplay* gdkDisplay = gdk_window_get_display(window);
    Display* display = GDK_WINDOW_XDISPLAY(window);
    // Windows of other clients may vanish while we look.
    gdk_x11_display_error_trap_push(gdkDisplay);
    Window root = DefaultRootWindow(display);
    Window target = foreignParent
                        ? FindLabelled(display, root,
                                       static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(foreignParent)))
                        : root;
    if (target)
        XReparentWindow(display, GDK_WINDOW_XID(window), target, x, y);
    XSync(display, False);
    bool failed = gdk_x11_display_error_trap_pop(gdkDisplay) != 0;
    return target && !failed;
}

void TakeFocus(GdkWindow* window)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return;
    GdkDisplay* gdkDisplay = gdk_window_get_display(window);
    gdk_x11_display_error_trap_push(gdkDisplay);
    XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent,
                   gdk_x11_get_server_time(window));
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

}  // namespace foreign_embedding
