// Input of a native window: pointer, wheel and keys become backend events for the window
// manager; the keyboard focus as X reports it; the pointer grab of SetCapture; the cursor.
#include "platform/backend/gtk/native_window.h"

#include <algorithm>

#include "platform/backend/gtk/foreign_embedding.h"
#include "platform/backend/gtk/native_cursor.h"
#include "platform/backend/gtk/virtual_keys.h"
#include "platform/core/systime.h"
#include "platform/user/backend_events.h"
#include "platform/user/winuser_constants.h"

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <gdk/gdkx.h>

namespace {

UINT ModifiersOf(guint state)
{
    UINT modifiers = 0;
    if (state & GDK_SHIFT_MASK)
        modifiers |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        modifiers |= MK_CONTROL;
    if (state & GDK_MOD1_MASK)
        modifiers |= BACKEND_MOD_ALT;
    return modifiers;
}

} // namespace

void NativeWindow::PointerPlace(double xRoot, double yRoot, POINT& local, POINT& screen) const
{
    if (!m_foreignParent) {
        screen = POINT{static_cast<LONG>(xRoot), static_cast<LONG>(yRoot)};
        local = POINT{screen.x - m_rect.left, screen.y - m_rect.top};
        return;
    }
    gint x = 0, y = 0;
    if (GdkWindow* surface = Surface())
        gdk_window_get_origin(surface, &x, &y);
    local = POINT{static_cast<LONG>(xRoot) - x, static_cast<LONG>(yRoot) - y};
    screen = POINT{local.x + m_rect.left, local.y + m_rect.top};
}

gboolean NativeWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self)
{
    // Double clicks are the window manager's decision, from the plain presses.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return TRUE;
    MouseButton button;
    switch (event->button) {
    case 1: button = MouseButton::Left; break;
    case 2: button = MouseButton::Middle; break;
    case 3: button = MouseButton::Right; break;
    default: return FALSE;
    }
    auto* w = static_cast<NativeWindow*>(self);
    POINT screen, local;
    w->PointerPlace(event->x_root, event->y_root, local, screen);
    if (event->type == GDK_BUTTON_PRESS && w->m_foreignParent)
        foreign_embedding::TakeFocus(w->Surface(), event->time);
    BackendMouseButton(w->m_hwnd, local, screen, button, event->type == GDK_BUTTON_PRESS, ModifiersOf(event->state),
                       GetTickCount());
    return TRUE;
}

gboolean NativeWindow::OnViewPress(GtkWidget* pressTarget, GdkEventButton* event, gpointer self)
{
    // The page handles its clicks itself; the window manager still hears of them, so that the
    // click activates the window and gives the page's window the focus as any click would.
    auto* w = static_cast<NativeWindow*>(self);
    // Inside another process's window the window manager gives us no focus: take it.
    if (w->m_foreignParent)
        foreign_embedding::TakeFocus(w->Surface(), event->time);
    auto it = std::find_if(w->m_views.begin(), w->m_views.end(),
                           [&](const auto& entry) { return entry.second.pressTarget == pressTarget; });
    if (it != w->m_views.end() && it->second.child)
        BackendViewClicked(it->second.child);
    return FALSE;
}

gboolean NativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    POINT screen, local;
    w->PointerPlace(event->x_root, event->y_root, local, screen);
    BackendMouseMove(w->m_hwnd, local, screen, ModifiersOf(event->state), GetTickCount());
    return TRUE;
}

gboolean NativeWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self)
{
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP)
        delta = 120;
    else if (event->direction == GDK_SCROLL_DOWN)
        delta = -120;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        delta = static_cast<int>(-event->delta_y * 120);
    if (delta == 0)
        return FALSE;
    auto* w = static_cast<NativeWindow*>(self);
    POINT screen, local;
    w->PointerPlace(event->x_root, event->y_root, local, screen);
    BackendMouseWheel(w->m_hwnd, local, screen, delta, ModifiersOf(event->state), GetTickCount());
    return TRUE;
}

gboolean NativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self)
{
    // Moving onto an embedded view is not leaving the window.
    if (event->detail == GDK_NOTIFY_INFERIOR)
        return FALSE;
    BackendMouseLeave(static_cast<NativeWindow*>(self)->m_hwnd, GetTickCount());
    return FALSE;
}

gboolean NativeWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    // The top-level window sees every key before the widget with the focus does, so even the
    // keys typed into a web page go through the message loop first.
    HWND viewWindow = w->FocusedViewWindow();
    if (viewWindow) {
        // A page's unhandled key coming back, or a key our own forwarding made up (it was
        // decided on already): neither is news. The view still has to see it come back (it
        // waits for its own key to pass by once), but nothing else may act on it.
        if (w->m_keys.IsReturned(event) || (event->send_event && event->time == GDK_CURRENT_TIME)) {
            if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(w->m_window)))
                gtk_widget_event(focus, reinterpret_cast<GdkEvent*>(event));
            return TRUE;
        }
    }
    UINT virtualKey = VirtualKeyFromKeyval(event->keyval);
    if (virtualKey == 0)
        return FALSE;  // no Windows key for it (composing, say): the focus widget takes it as it is
    UINT modifiers = ModifiersOf(event->state);
    wchar_t character = static_cast<wchar_t>(gdk_keyval_to_unicode(event->keyval));
    // Control with a letter types the control character, as it does on Windows.
    if ((modifiers & MK_CONTROL) && virtualKey >= 'A' && virtualKey <= 'Z')
        character = static_cast<wchar_t>(virtualKey - 'A' + 1);
    LPARAM nativeKey = viewWindow ? w->m_keys.Hold(event) : 0;
    BackendKey(w->m_hwnd, virtualKey, event->type == GDK_KEY_PRESS, character, modifiers, GetTickCount(), viewWindow,
               nativeKey);
    return TRUE;
}

// Activation follows the keyboard focus as X reports it, without GTK's view of it: GTK takes
// the focus events of a keyboard grab (each hot key press) for a move of the focus.
GdkFilterReturn NativeWindow::OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    static const int xinputOpcode = XInputOpcode(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
    unsigned long window = 0;
    bool in = false;
    int mode = 0, detail = 0;
    // GDK gives a top-level window a hidden child that takes the focus for it, and its events
    // come here too; only the window's own events tell whether the focus is in it.
    if (!ReadFocusEvent(xevent, xinputOpcode, window, in, mode, detail) || window != GDK_WINDOW_XID(w->Surface()))
        return GDK_FILTER_CONTINUE;
    if (w->m_keyboardFocus.Change(in, mode, detail, w->HasWindowManager()) && w->m_focus.IsNews(w->m_hwnd, in))
        BackendActivated(w->m_hwnd, in);
    return GDK_FILTER_CONTINUE;
}

gboolean NativeWindow::OnGrabBroken(GtkWidget*, GdkEvent*, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    if (w->m_grabbed) {
        w->m_grabbed = false;
        BackendCaptureLost(w->m_hwnd);
    }
    return FALSE;
}

void NativeWindow::SetCursor(NativeCursor cursor)
{
    GdkWindow* surface = Surface();
    if (!surface)
        return;
    GdkCursor* gdkCursor = CreateGdkCursor(gdk_window_get_display(surface), cursor);
    gdk_window_set_cursor(surface, gdkCursor);
    if (gdkCursor)
        g_object_unref(gdkCursor);
}

bool NativeWindow::Grab()
{
    GdkWindow* surface = Surface();
    if (!surface || !gdk_window_is_viewable(surface))
        return false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
    m_grabbed = gdk_seat_grab(seat, surface, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr,
                             nullptr) == GDK_GRAB_SUCCESS;
    return m_grabbed;
}

void NativeWindow::Ungrab()
{
    if (!m_grabbed)
        return;
    m_grabbed = false;
    gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(m_window)));
}
