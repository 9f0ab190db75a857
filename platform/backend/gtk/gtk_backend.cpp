/*
 * Keeps the native window of each top-level handle and passes requests about a handle on to it.
 * Requests that place, show or draw go through Showable and do nothing for a handle that is
 * unknown or whose X window is lost; those that let go of something use Find, so a lost window is
 * still cleaned up. Native views sit in a second map by child handle, with the top-level now
 * holding them, and move between windows as they are placed. Wait runs the GLib main context one
 * iteration at a time, and Wake ends its sleep.
 */
#include "platform/backend/gtk/gtk_backend.h"

#include "platform/backend/gtk/desktop_work_area.h"
#include "platform/backend/gtk/popup_menu.h"

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <gdk/gdkx.h>

GtkBackend::GtkBackend() : m_display(gdk_display_get_default())
{
}

GtkBackend::~GtkBackend()
{
    // Cleared here, the windows are destroyed while the hot key grabber still exists; left to the
    // members' own order, the grabber would go first.
    m_views.clear();
    m_windows.clear();
}

NativeWindow* GtkBackend::Find(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

NativeWindow* GtkBackend::Showable(HWND hwnd) const
{
    NativeWindow* window = Find(hwnd);
    return window && !window->Lost() ? window : nullptr;
}

GtkWindow* GtkBackend::NativeWindowOf(HWND hwnd) const
{
    NativeWindow* window = Find(hwnd);
    return window ? window->Window() : nullptr;
}

unsigned long GtkBackend::XWindowOf(HWND hwnd) const
{
    NativeWindow* window = Find(hwnd);
    GdkWindow* surface = window ? window->Surface() : nullptr;
    // 0 covers an unknown handle, a window without a surface yet and a surface that is not an X11
    // one.
    return surface && GDK_IS_X11_WINDOW(surface) ? gdk_x11_window_get_xid(surface) : 0;
}

void GtkBackend::CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info)
{
    // An owner that is unknown or lost is passed over, and the window starts without one.
    auto window = std::make_unique<NativeWindow>(hwnd, info, m_focus, m_viewKeys);
    if (NativeWindow* owner = Showable(info.owner))
        window->SetOwner(owner);
    m_windows[hwnd] = std::move(window);
}

void GtkBackend::DestroyNativeWindow(HWND hwnd)
{
    // Hot keys and capture are dropped before the lookup, so they go even when the handle has no
    // native window.
    m_hotKeys.UnregisterWindow(hwnd);
    // A stale handle here would make SetNativeCapture return early for a later window with the
    // same handle value, without grabbing.
    if (m_capture == hwnd)
        m_capture = nullptr;
    NativeWindow* window = Find(hwnd);
    if (!window)
        return;
    // Views of the window's children go with it; their owners may attach them elsewhere later.
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (it->second.topLevel == hwnd) {
            window->RemoveView(it->second.view);
            // The entry stays, with no top-level, so the next PlaceNativeView adds the view to
            // whichever window it names.
            it->second.topLevel = nullptr;
        }
        ++it;
    }
    m_windows.erase(hwnd);
}

void GtkBackend::SetNativeWindowRect(HWND hwnd, const RECT& rect)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetRect(rect);
}

void GtkBackend::SetNativeWindowState(HWND hwnd, NativeWindowState state)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetState(state);
}

void GtkBackend::SetNativeWindowTitle(HWND hwnd, const std::wstring& title)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetTitle(title);
}

void GtkBackend::SetNativeWindowIcon(HWND hwnd, const std::vector<cairo_surface_t*>& pictures)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetIcon(pictures);
}

void GtkBackend::SetNativeWindowOwner(HWND hwnd, HWND owner)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetOwner(Showable(owner));
}

void GtkBackend::EmbedNativeWindow(HWND hwnd, HWND foreignParent, POINT clientOffset)
{
    if (NativeWindow* window = Showable(hwnd))
        window->Embed(foreignParent, clientOffset);
}

void GtkBackend::SetNativeWindowTopmost(HWND hwnd, bool topmost)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetTopmost(topmost);
}

void GtkBackend::RaiseNativeWindow(HWND hwnd)
{
    if (NativeWindow* window = Showable(hwnd))
        window->Raise();
}

void GtkBackend::ActivateNativeWindow(HWND hwnd)
{
    if (NativeWindow* window = Showable(hwnd))
        window->Activate();
}

void GtkBackend::PresentNativeWindow(HWND hwnd, cairo_surface_t* surface, const RECT& dirty)
{
    if (NativeWindow* window = Showable(hwnd))
        window->Present(surface, dirty);
}

void GtkBackend::SetNativeWindowLayering(HWND hwnd, const NativeLayering& layering)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetLayering(layering);
}

void GtkBackend::SetNativeCursor(HWND hwnd, NativeCursor cursor)
{
    if (NativeWindow* window = Showable(hwnd))
        window->SetCursor(cursor);
}

void GtkBackend::SetNativeCapture(HWND hwnd)
{
    // Asking again for the window that holds the capture keeps its grab untouched. A handle with
    // no showable window, such as null, only releases the previous holder.
    if (m_capture == hwnd)
        return;
    if (NativeWindow* previous = Find(m_capture))
        previous->Ungrab();
    // Cleared before the new grab is tried: if Grab fails nobody holds the capture, and a repeated
    // call for the same handle tries again.
    m_capture = nullptr;
    if (NativeWindow* window = Showable(hwnd); window && window->Grab())
        m_capture = hwnd;
}

POINT GtkBackend::GetNativeCursorPos()
{
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(m_display));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return POINT{x, y};
}

void GtkBackend::SetNativeCursorPos(POINT point)
{
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(m_display));
    gdk_device_warp(pointer, gdk_display_get_default_screen(m_display), point.x, point.y);
    // Without the flush the warp could wait in Xlib's output buffer until some later request sends
    // it.
    gdk_display_flush(m_display);
}

bool GtkBackend::RegisterNativeHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    return m_hotKeys.Register(hwnd, id, modifiers, virtualKey);
}

void GtkBackend::UnregisterNativeHotKey(HWND hwnd, int id)
{
    m_hotKeys.Unregister(hwnd, id);
}

GdkMonitor* GtkBackend::PrimaryMonitor() const
{
    // X may have no monitor marked as primary; the first one then stands in. The result is still
    // null when there is no monitor at all, which callers check.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(m_display);
    return monitor ? monitor : gdk_display_get_monitor(m_display, 0);
}

SIZE GtkBackend::GetScreenSize()
{
    GdkRectangle geometry{0, 0, 0, 0};
    if (GdkMonitor* monitor = PrimaryMonitor())
        gdk_monitor_get_geometry(monitor, &geometry);
    return SIZE{geometry.width, geometry.height};
}

RECT GtkBackend::GetWorkArea()
{
    // The work area is what panels leave of the primary monitor; a bare X server has none, so
    // it is the whole monitor.
    GdkRectangle area{0, 0, 0, 0};
    GdkMonitor* monitor = PrimaryMonitor();
    if (monitor == nullptr)
        return RECT{0, 0, 0, 0};
    gdk_monitor_get_geometry(monitor, &area);
    GdkRectangle desktop{0, 0, 0, 0}, inside{0, 0, 0, 0};
    // A monitor of 1920x1080 at (0, 0) and a desktop area of 3840x1053 at (0, 27) give the RECT
    // {0, 27, 1920, 1080}, right and bottom being exclusive. Without an overlap the whole monitor
    // stands.
    if (desktop_work_area::Read(m_display, desktop) && gdk_rectangle_intersect(&area, &desktop, &inside))
        area = inside;
    return RECT{area.x, area.y, area.x + area.width, area.y + area.height};
}

UINT GtkBackend::TrackNativePopupMenu(HWND owner, const std::vector<NativeMenuItem>& items, POINT point, UINT flags)
{
    NativeWindow* window = Showable(owner);
    // A missing or lost owner does not stop the menu; it runs without a surface to refer to.
    return RunPopupMenu(items, point, flags, window ? window->Surface() : nullptr);
}

// Replaces the child's view, or only detaches it when `view` is null. The new view belongs to no
// window until PlaceNativeView names one. The map keeps a bare pointer and takes no reference.
void GtkBackend::AttachNativeView(HWND child, void* view)
{
    auto it = m_views.find(child);
    if (it != m_views.end()) {
        if (NativeWindow* window = Find(it->second.topLevel))
            window->RemoveView(it->second.view);
        m_views.erase(it);
    }
    if (view)
        m_views[child] = AttachedView{GTK_WIDGET(view), nullptr};
}

void GtkBackend::PlaceNativeView(HWND child, HWND topLevel, const RECT& rect, bool visible)
{
    auto it = m_views.find(child);
    if (it == m_views.end())
        return;
    AttachedView& attached = it->second;
    // The view changes windows only when the top-level differs, so plain moves and resizes do not
    // reparent it. If the new top-level cannot be shown, the entry stays without one and the next
    // call tries again.
    if (attached.topLevel != topLevel) {
        if (NativeWindow* old = Find(attached.topLevel))
            old->RemoveView(attached.view);
        attached.topLevel = nullptr;
        if (NativeWindow* window = Showable(topLevel)) {
            window->AddView(attached.view, child);
            attached.topLevel = topLevel;
        }
    }
    // Looked up afresh, as the top-level may be null or may have been lost since the view was
    // added.
    if (NativeWindow* window = Showable(attached.topLevel))
        window->PlaceView(attached.view, rect, visible);
}

void GtkBackend::DeliverNativeKey(HWND child, LPARAM nativeKey, UINT virtualKey, bool down)
{
    auto it = m_views.find(child);
    if (it != m_views.end())
        m_viewKeys.Deliver(nativeKey, it->second.view, virtualKey, down);
}

void GtkBackend::FocusNativeView(HWND topLevel, HWND child)
{
    NativeWindow* window = Showable(topLevel);
    if (!window)
        return;
    auto it = m_views.find(child);
    if (it == m_views.end()) {
        // The focus goes to a child without a native view, so no view may keep the keyboard.
        window->UnfocusViews();
        return;
    }
    GtkWidget* view = it->second.view;
    GtkWidget* focus = gtk_window_get_focus(window->Window());
    // A focus already on the view or on a widget inside it stays; grabbing again would take it
    // from the inner widget, such as a text entry.
    if (!focus || (focus != view && !gtk_widget_is_ancestor(focus, view)))
        gtk_widget_grab_focus(view);
}

void GtkBackend::Wait(int timeoutMs)
{
    // Takes a Wake that came before this call. One that comes after this check still ends the poll
    // below, as GLib remembers the wakeup until the context polls.
    if (m_woken.exchange(false)) {
        // Still take what is ready, without sleeping.
        g_main_context_iteration(nullptr, FALSE);
        return;
    }
    GSource* timeout = nullptr;
    // A negative timeout adds no source, so the wait lasts until an event or a Wake.
    if (timeoutMs >= 0) {
        // The timeout only has to end the poll; the iteration returns after it fired.
        timeout = g_timeout_source_new(static_cast<guint>(timeoutMs));
        g_source_set_callback(timeout, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(timeout, nullptr);
    }
    g_main_context_iteration(nullptr, TRUE);
    if (timeout) {
        // An event may have ended the iteration first; a timeout left attached would then cut a
        // later wait short. Destroying one that already fired does nothing, and the unref gives
        // back the reference from its creation.
        g_source_destroy(timeout);
        g_source_unref(timeout);
    }
    // The wake that ended this poll is used up; left set, the flag would make the next Wait return
    // without sleeping.
    m_woken = false;
}

void GtkBackend::Wake()
{
    // The flag is set before the wakeup, so a Wait that starts between the two returns at once.
    m_woken = true;
    g_main_context_wakeup(nullptr);
}

void GtkBackend::Beep()
{
    gdk_display_beep(m_display);
}

std::string GtkBackend::DesktopName() const
{
    // One X display is one desktop.
    const char* name = m_display ? gdk_display_get_name(m_display) : nullptr;
    // Display ":0" gives "x11:0"; without a display the name is empty.
    return name ? std::string("x11") + name : std::string();
}
