#include "platform/backend/gtk/foreign_embedding.h"

#include <cstdint>
#include <map>
#include <vector>

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include "platform/backend/gtk/x11_property.h"
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <gdk/gdkx.h>

namespace foreign_embedding {
namespace {

Atom HandleAtom(Display* display) { return XInternAtom(display, "_MORVANE_HWND", False); }

bool Labelled(Display* display, Window window, unsigned long value)
{
    const std::vector<long> label = x11_property::Cardinals(display, window, HandleAtom(display), 1);
    return label.size() == 1 && static_cast<unsigned long>(label[0]) == value;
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

struct Watcher {
    void (*gone)(void*) = nullptr;
    void* data = nullptr;
};

// Embedded top-level windows (main thread only, as all of GTK).
std::map<GdkWindow*, Watcher>& Watched()
{
    static auto* watched = new std::map<GdkWindow*, Watcher>();
    return *watched;
}

// What tells an error about a window of ours that the X server destroyed with its host.
struct OwnResources {
    XErrorHandler previous = nullptr;
    std::uint32_t base = 0;
    std::uint32_t mask = 0;
    int badPicture = -1;  // the render extension's code, when it has one
};

OwnResources& Own()
{
    static OwnResources own;
    return own;
}

// Requests about our windows (drawing, focus, properties) may still be on their way when the
// host's end destroys them, and GDK ends the process on an X error nobody trapped. A window,
// drawable or picture of our own connection that no longer exists can only have gone that way
// (our own code never uses one it freed), so such an error is not fatal; any other goes on to
// GDK's handler.
int OnXError(Display* display, XErrorEvent* error)
{
    const OwnResources& own = Own();
    bool ours = own.mask != 0 && (error->resourceid & ~static_cast<XID>(own.mask)) == own.base;
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable ||
                (own.badPicture > 0 && error->error_code == own.badPicture);
    if (ours && gone)
        return 0;
    return own.previous ? own.previous(display, error) : 0;
}

void InstallErrorHandler(Display* display)
{
    OwnResources& own = Own();
    if (own.previous)
        return;
    const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(display));
    own.base = setup->resource_id_base;
    own.mask = setup->resource_id_mask;
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, "RENDER", &opcode, &event, &error))
        own.badPicture = error + 1;  // BadPicture is the extension's second error
    own.previous = XSetErrorHandler(OnXError);
}

// Runs before GDK sees the event. The X server reports the inferiors of a destroyed window
// before the window itself, so the first report about any part of an embedded window settles it.
GdkFilterReturn OnDestroyNotify(GdkXEvent* xevent, GdkEvent*, gpointer)
{
    auto* event = static_cast<XEvent*>(xevent);
    if (event->type != DestroyNotify)
        return GDK_FILTER_CONTINUE;
    GdkDisplay* display = gdk_x11_lookup_xdisplay(event->xany.display);
    GdkWindow* window = display ? gdk_x11_window_lookup_for_display(display, event->xdestroywindow.window) : nullptr;
    if (!window || gdk_window_is_destroyed(window))
        return GDK_FILTER_CONTINUE;
    auto found = Watched().find(gdk_window_get_toplevel(window));
    if (found == Watched().end())
        return GDK_FILTER_CONTINUE;
    GdkWindow* top = found->first;
    Watcher watcher = found->second;
    Watched().erase(found);
    // Destroyed by GDK's own hand: it then neither warns about nor reports the server's
    // destruction, and GTK keeps the widget for its owner to destroy. The destroy drops the
    // widget's reference, which the widget drops again when it goes; ours stands in for it.
    g_object_ref(top);
    gdk_x11_display_error_trap_push(display);
    gdk_window_destroy(top);
    gdk_x11_display_error_trap_pop_ignored(display);
    watcher.gone(watcher.data);
    return GDK_FILTER_CONTINUE;
}

// How long a focus request waits at most for the server's clock to pass a click's time.
constexpr int kClockTicksToWait = 20;

// The server's time, once it is past the click's (compared as the protocol does, across the
// clock's wrap). The clock counts milliseconds: it passes the click within one or two.
guint32 TimeAfter(GdkWindow* window, guint32 clickTime)
{
    guint32 time = gdk_x11_get_server_time(window);
    for (int i = 0; i < kClockTicksToWait && static_cast<std::int32_t>(time - clickTime) <= 0; ++i) {
        g_usleep(1000);
        time = gdk_x11_get_server_time(window);
    }
    return time;
}

}  // namespace

void Watch(GdkWindow* window, void (*gone)(void*), void* data)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return;
    static bool filtering = false;
    if (!filtering) {
        filtering = true;
        gdk_window_add_filter(nullptr, OnDestroyNotify, nullptr);
    }
    InstallErrorHandler(GDK_WINDOW_XDISPLAY(window));
    Watched()[window] = Watcher{gone, data};
}

void Unwatch(void* data)
{
    std::erase_if(Watched(), [data](const auto& entry) { return entry.second.data == data; });
}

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

void TakeFocus(GdkWindow* window, guint32 clickTime)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return;
    GdkDisplay* gdkDisplay = gdk_window_get_display(window);
    // The window manager answers the same click by focusing the host's top-level window: it
    // sends it WM_TAKE_FOCUS with the click's time, and the host's toolkit then moves the focus
    // to a window of its own with that time, reaching the server before or after us. Of two
    // focus requests with the same time the later one wins, so ours carries a time after the
    // click's: the host's answer, older than ours, is then ignored whenever it arrives.
    const guint32 time = TimeAfter(window, clickTime);
    gdk_x11_display_error_trap_push(gdkDisplay);
    XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent, time);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

}  // namespace foreign_embedding
