// Geometry and mode of a native window: where it is, in which of the desktop's states it is
// shown (mapped, iconified, full screen), and what the desktop did with it on its own.
#include "platform/backend/gtk/native_window.h"

#include <algorithm>

#include "platform/backend/gtk/desktop_work_area.h"
#include "platform/user/backend_events.h"

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

void NativeWindow::SetRect(const RECT& rect)
{
    if (SameRect(rect, m_rect))
        return;
    if (ManagerMaximises()) {
        // The manager sizes a window in its maximised state: its rectangle stands, and the
        // window manager hears it back (now, or with the configure event still to come).
        m_rect = rect;
        if (m_wmMaximized && m_lastConfigured.right > m_lastConfigured.left && !SameRect(m_lastConfigured, m_rect)) {
            m_rect = m_lastConfigured;
            BackendWindowRectChanged(m_hwnd, m_rect);
        }
        return;
    }
    m_rect = rect;
    if (gtk_widget_get_realized(m_window))
        ExpectOwnRect();
    gtk_window_set_default_size(GTK_WINDOW(m_window), RectWidth(), RectHeight());
    PlaceOnDesktop();
}

void NativeWindow::ExpectOwnRect()
{
    // X answers each move with a configure event; those of our own moves are not news.
    m_pendingRects.push_back(m_rect);
    if (m_pendingRects.size() > 32)
        m_pendingRects.erase(m_pendingRects.begin());
}

bool NativeWindow::ManagerMaximises() const
{
    GdkRectangle area;
    return m_state == NativeWindowState::Maximized && !m_foreignParent && HasWindowManager() &&
           !desktop_work_area::Read(gtk_widget_get_display(m_window), area);
}

void NativeWindow::UpdateSizeHints()
{
    GtkWindow* window = GTK_WINDOW(m_window);
    // The place is the program's own, as a user's choice is (USPosition): a manager that maps
    // the window without it places the window itself (openbox centres it in the work area),
    // and that place would become the window's restored one. Our hints replace all of GTK's, so
    // every set of them carries it, or a map that follows them would go without it.
    const bool managerSizes = m_state == NativeWindowState::FullScreen || ManagerMaximises();
    GdkGeometry hints{};
    if (!m_fixedSize || managerSizes || m_foreignParent) {
        gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_USER_POS);
        if (GdkWindow* surface = Surface())
            gdk_window_set_geometry_hints(surface, &hints, GDK_HINT_USER_POS);
        return;
    }
    hints.min_width = hints.max_width = RectWidth();
    hints.min_height = hints.max_height = RectHeight();
    const auto mask = static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE | GDK_HINT_USER_POS);
    gtk_window_set_geometry_hints(window, nullptr, &hints, mask);
    // At once, not at GTK's next layout: a window manager judges the size request that follows
    // by the hints it has then, and would hold the window at its old size.
    if (GdkWindow* surface = Surface())
        gdk_window_set_geometry_hints(surface, &hints, mask);
}

void NativeWindow::PlaceOnDesktop()
{
    const int x = m_rect.left + m_embedOffset.x, y = m_rect.top + m_embedOffset.y;
    GtkWindow* window = GTK_WINDOW(m_window);
    GdkWindow* surface = Surface();
    UpdateSizeHints();
    if (surface && gtk_widget_get_mapped(m_window)) {
        // Position and size in one request. GTK moves a mapped window at once and resizes it
        // later: a window manager that keeps windows on the screen then judges the move by the
        // old size (icewm put a frame restored from screen size at (0, 0)). GTK is told the
        // size as well, so that its own next request asks for the same.
        gdk_window_move_resize(surface, x, y, RectWidth(), RectHeight());
        gtk_window_resize(window, RectWidth(), RectHeight());
    } else {
        // Not on the screen yet: GTK places it with its first map.
        gtk_window_move(window, x, y);
        gtk_window_resize(window, RectWidth(), RectHeight());
    }
}

void NativeWindow::SetState(NativeWindowState state)
{
    const NativeWindowState old = m_state;
    m_state = state;
    GtkWindow* window = GTK_WINDOW(m_window);
    switch (state) {
    case NativeWindowState::Hidden:
        gtk_widget_hide(m_window);
        // Unmapped, the window leaves the desktop's full-screen state behind; the state is
        // asked for again when it is shown in that mode.
        if (m_fullscreen) {
            m_fullscreen = false;
            gtk_window_unfullscreen(window);
        }
        break;
    case NativeWindowState::Normal:
    case NativeWindowState::Maximized:
    case NativeWindowState::FullScreen: {
        // Maximised is our own geometry where the manager records the work area: its maximised
        // state would make its geometry win over the window's own placement (a frame that sizes
        // itself above the taskbar). So the manager sees an ordinary window at the place we
        // chose, or one in its full-screen state, which keeps it above the panels. Where it keeps
        // no record, its maximised state is the one way to learn what the panels leave.
        // The hints first: a manager sizes a window to its full-screen or maximised state
        // within the hints it has then.
        UpdateSizeHints();
        if (ManagerMaximises())
            gtk_window_maximize(window);
        else if (m_wmMaximized)
            gtk_window_unmaximize(window);
        if (old == NativeWindowState::Minimized)
            gtk_window_deiconify(window);
        // An embedded window is never the desktop's: it fills only the other window.
        const bool fullscreen = state == NativeWindowState::FullScreen && !m_foreignParent;
        if (fullscreen != m_fullscreen) {
            m_fullscreen = fullscreen;
            if (fullscreen)
                gtk_window_fullscreen(window);
            else
                gtk_window_unfullscreen(window);
        }
        const bool mapping = !gtk_widget_get_mapped(m_window);
        gtk_widget_show(m_window);
        // Shown again or out of full screen, the manager would put the window back where it
        // was before; ours is the place it has now. A manager that maximises places it itself.
        if (!ManagerMaximises()) {
            // A manager taking on a window reports it at places of its own on the way (in its
            // new frame at (0, 0), where it would have put it) before ours arrives; none of them
            // is the desktop's placement.
            if (mapping)
                ExpectOwnRect();
            PlaceOnDesktop();
        }
        break;
    }
    case NativeWindowState::Minimized:
        if (HasWindowManager()) {
            gtk_widget_show(m_window);
            gtk_window_iconify(window);
        } else {
            gtk_widget_hide(m_window);
        }
        break;
    }
}

gboolean NativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    if (w->m_foreignParent)
        return FALSE;  // inside another window nobody but us places it
    RECT rect{event->x, event->y, event->x + event->width, event->y + event->height};
    w->m_lastConfigured = rect;
    auto mine = std::find_if(w->m_pendingRects.begin(), w->m_pendingRects.end(),
                             [&](const RECT& r) { return SameRect(r, rect); });
    if (mine != w->m_pendingRects.end()) {
        w->m_pendingRects.erase(w->m_pendingRects.begin(), mine + 1);
        return FALSE;
    }
    if (!w->m_pendingRects.empty()) {
        // What X reports while one of our moves is on its way is not news (a window manager may
        // answer with an intermediate place). Judge once things have settled.
        if (w->m_settleTimer)
            g_source_remove(w->m_settleTimer);
        w->m_settleTimer = g_timeout_add(200, &NativeWindow::OnSettled, w);
        return FALSE;
    }
    if (!SameRect(rect, w->m_rect)) {
        // Moved or sized by someone else: the desktop's window manager, or a tool such as xdotool.
        w->m_rect = rect;
        BackendWindowRectChanged(w->m_hwnd, rect);
    }
    return FALSE;
}

gboolean NativeWindow::OnSettled(gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    w->m_settleTimer = 0;
    w->m_pendingRects.clear();
    if (!SameRect(w->m_lastConfigured, w->m_rect)) {
        // The desktop placed the window otherwise than we asked (a window manager's rules).
        w->m_rect = w->m_lastConfigured;
        BackendWindowRectChanged(w->m_hwnd, w->m_rect);
    }
    return G_SOURCE_REMOVE;
}

gboolean NativeWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    const GdkWindowState now = event->new_window_state;
    const GdkWindowState modes = static_cast<GdkWindowState>(GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED |
                                                             GDK_WINDOW_STATE_FULLSCREEN);
    w->m_wmMaximized = (now & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    if (!(event->changed_mask & modes) || w->m_foreignParent || w->m_state == NativeWindowState::Hidden)
        return FALSE;
    // The manager's maximised state is the window's own only where we asked for it (see
    // SetState): otherwise the window maximises itself, with its geometry, and the manager's
    // state is taken back.
    if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) && (now & GDK_WINDOW_STATE_MAXIMIZED) &&
        !w->ManagerMaximises())
        gtk_window_unmaximize(GTK_WINDOW(w->m_window));
    const NativeWindowState shown = (now & GDK_WINDOW_STATE_ICONIFIED)    ? NativeWindowState::Minimized
                                    : (now & GDK_WINDOW_STATE_FULLSCREEN) ? NativeWindowState::FullScreen
                                    : (now & GDK_WINDOW_STATE_MAXIMIZED)  ? NativeWindowState::Maximized
                                                                          : NativeWindowState::Normal;
    // Our own requests come back here too; the window manager tells them from news.
    BackendWindowStateChanged(w->m_hwnd, shown);
    return FALSE;
}
