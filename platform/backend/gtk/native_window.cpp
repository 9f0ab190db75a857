#include "platform/backend/gtk/native_window.h"

#include <algorithm>

#include "platform/backend/gtk/foreign_embedding.h"
#include "platform/backend/gtk/layered_shape.h"
#include "platform/backend/gtk/native_cursor.h"
#include "platform/backend/gtk/virtual_keys.h"
#include "platform/core/cstring.h"
#include "platform/core/systime.h"
#include "platform/user/backend_events.h"
#include "platform/user/winuser_constants.h"

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <gdk/gdkx.h>

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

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

// Without a window manager nobody keeps an iconified window: minimising then means unmapping.
bool HasWindowManager(GtkWidget* widget)
{
    GdkScreen* screen = gtk_widget_get_screen(widget);
    return !GDK_IS_X11_SCREEN(screen) || g_strcmp0(gdk_x11_screen_get_window_manager_name(screen), "unknown") != 0;
}

} // namespace

NativeWindow::NativeWindow(HWND hwnd, const NativeWindowInfo& info, FocusTracker& focus, ViewKeys& keys)
    : m_hwnd(hwnd), m_focus(focus), m_keys(keys), m_rect{0, 0, 0, 0}
{
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(m_window);
    gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_title(GTK_WINDOW(m_window), WideToUtf8(info.title).c_str());
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_window), !info.taskbarButton);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(m_window), !info.taskbarButton);
    gtk_window_set_keep_above(GTK_WINDOW(m_window), info.topmost);
    gtk_window_set_accept_focus(GTK_WINDOW(m_window), info.acceptsFocus);
    gtk_window_set_focus_on_map(GTK_WINDOW(m_window), info.acceptsFocus);
    // A window with a taskbar button of its own is an application window even when it has an
    // owner: a window manager treats a dialog whose owner it cannot see (not yet mapped, or
    // hidden) as a dialog of the whole application and keeps it above every other window of
    // it, its own owned windows included.
    gtk_window_set_type_hint(GTK_WINDOW(m_window),
                             !info.acceptsFocus && !info.taskbarButton ? GDK_WINDOW_TYPE_HINT_TOOLTIP
                             : info.owner && !info.taskbarButton       ? GDK_WINDOW_TYPE_HINT_DIALOG
                                                                       : GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_widget_set_app_paintable(m_window, TRUE);

    m_overlay = gtk_overlay_new();
    m_area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(m_overlay), m_area);
    gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
    gtk_widget_show(m_area);
    gtk_widget_show(m_overlay);

    const gint pointerEvents = GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                               GDK_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK;
    gtk_widget_add_events(m_area, pointerEvents);
    gtk_widget_add_events(m_window, pointerEvents | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                       GDK_STRUCTURE_MASK);

    g_signal_connect(m_area, "draw", G_CALLBACK(OnDraw), this);
    // Pointer events are taken at the window so that they also arrive while the window holds
    // a grab (SetCapture); the embedded views handle their own.
    g_signal_connect(m_window, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(m_window, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(m_window, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(m_window, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(m_window, "leave-notify-event", G_CALLBACK(OnLeave), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(m_window, "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
    g_signal_connect(m_window, "realize", G_CALLBACK(OnRealize), this);
    // GTK sets the shapes of a window it maps anew; ours are applied again once it is mapped.
    g_signal_connect_after(m_window, "map-event", G_CALLBACK(OnMapped), this);
    g_signal_connect(m_overlay, "get-child-position", G_CALLBACK(OnChildPosition), this);

    SetRect(info.rect);
}

NativeWindow::~NativeWindow()
{
    if (m_settleTimer)
        g_source_remove(m_settleTimer);
    Ungrab();
    for (auto& [view, place] : m_views) {
        g_signal_handlers_disconnect_by_data(place.pressTarget, this);
        gtk_container_remove(GTK_CONTAINER(m_overlay), view);
        g_object_unref(view);
    }
    m_views.clear();
    foreign_embedding::Unwatch(this);
    if (GdkWindow* surface = Surface())
        gdk_window_remove_filter(surface, OnXEvent, this);
    g_signal_handlers_disconnect_by_data(m_window, this);
    g_signal_handlers_disconnect_by_data(m_area, this);
    g_signal_handlers_disconnect_by_data(m_overlay, this);
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    if (m_surface)
        cairo_surface_destroy(m_surface);
    if (m_layeredImage)
        cairo_surface_destroy(m_layeredImage);
}

void NativeWindow::SetRect(const RECT& rect)
{
    if (SameRect(rect, m_rect))
        return;
    m_rect = rect;
    int width = std::max<LONG>(1, rect.right - rect.left);
    int height = std::max<LONG>(1, rect.bottom - rect.top);
    if (gtk_widget_get_realized(m_window)) {
        // X answers each move with a configure event; those of our own moves are not news.
        m_pendingRects.push_back(rect);
        if (m_pendingRects.size() > 32)
            m_pendingRects.erase(m_pendingRects.begin());
    }
    gtk_window_set_default_size(GTK_WINDOW(m_window), width, height);
    gtk_window_move(GTK_WINDOW(m_window), rect.left + m_embedOffset.x, rect.top + m_embedOffset.y);
    gtk_window_resize(GTK_WINDOW(m_window), width, height);
    UpdateFullscreen();
}

void NativeWindow::Embed(HWND foreignParent, POINT clientOffset)
{
    // The window is placed into the other window before it is first mapped, so the window
    // manager never takes it for a window of its own.
    gtk_widget_realize(m_window);
    m_foreignParent = foreignParent;
    m_embedOffset = foreignParent ? clientOffset : POINT{0, 0};
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_window), foreignParent != nullptr);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(m_window), foreignParent != nullptr);
    if (!foreign_embedding::Reparent(Surface(), foreignParent, m_rect.left + m_embedOffset.x,
                                     m_rect.top + m_embedOffset.y)) {
        m_foreignParent = nullptr;
        m_embedOffset = POINT{0, 0};
    }
    foreign_embedding::Unwatch(this);
    if (m_foreignParent)
        foreign_embedding::Watch(Surface(), OnHostGone, this);
}

void NativeWindow::OnHostGone(void* self)
{
    auto* w = static_cast<NativeWindow*>(self);
    w->m_lost = true;
    w->m_grabbed = false;
    // The focus it had went with the X window.
    if (w->m_keyboardFocus.Has()) {
        w->m_keyboardFocus = KeyboardFocus();
        BackendActivated(w->m_hwnd, false);
    }
}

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

bool NativeWindow::CoversItsMonitor() const
{
    GdkDisplay* display = gtk_widget_get_display(m_window);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, (m_rect.left + m_rect.right) / 2,
                                                           (m_rect.top + m_rect.bottom) / 2);
    if (!monitor)
        return false;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    return m_rect.left <= area.x && m_rect.top <= area.y && m_rect.right >= area.x + area.width &&
           m_rect.bottom >= area.y + area.height;
}

void NativeWindow::UpdateFullscreen()
{
    // A window that covers the whole monitor is full screen to the desktop (the EWMH state),
    // so that the window manager keeps it above the panels; any other size is an ordinary
    // window at the place we gave it.
    // An embedded window is never the desktop's: it fills only the other window.
    bool wanted = !m_foreignParent &&
                  (m_state == NativeWindowState::Normal || m_state == NativeWindowState::Maximized) &&
                  CoversItsMonitor();
    if (wanted == m_fullscreen)
        return;
    m_fullscreen = wanted;
    if (wanted) {
        gtk_window_fullscreen(GTK_WINDOW(m_window));
    } else {
        gtk_window_unfullscreen(GTK_WINDOW(m_window));
        // The manager puts the window back where it was before; ours is the place it has now.
        gtk_window_move(GTK_WINDOW(m_window), m_rect.left, m_rect.top);
        gtk_window_resize(GTK_WINDOW(m_window), std::max<LONG>(1, m_rect.right - m_rect.left),
                          std::max<LONG>(1, m_rect.bottom - m_rect.top));
    }
}

void NativeWindow::SetState(NativeWindowState state)
{
    NativeWindowState old = m_state;
    m_state = state;
    GtkWindow* window = GTK_WINDOW(m_window);
    switch (state) {
    case NativeWindowState::Hidden:
        gtk_widget_hide(m_window);
        break;
    case NativeWindowState::Normal:
    case NativeWindowState::Maximized:
        // Maximised is our own geometry too: the window manager's maximised state would make
        // its geometry win over the window's own placement (a frame that sizes itself above the
        // taskbar). So the manager only ever sees an ordinary window at the place we chose.
        if (m_wmMaximized)
            gtk_window_unmaximize(window);
        if (old == NativeWindowState::Minimized)
            gtk_window_deiconify(window);
        gtk_widget_show(m_window);
        // A window shown again goes back where the window manager says it is.
        gtk_window_move(window, m_rect.left + m_embedOffset.x, m_rect.top + m_embedOffset.y);
        break;
    case NativeWindowState::Minimized:
        if (HasWindowManager(m_window)) {
            gtk_widget_show(m_window);
            gtk_window_iconify(window);
        } else {
            gtk_widget_hide(m_window);
        }
        break;
    }
    UpdateFullscreen();
}

void NativeWindow::SetTitle(const std::wstring& title)
{
    gtk_window_set_title(GTK_WINDOW(m_window), WideToUtf8(title).c_str());
}

void NativeWindow::SetOwner(NativeWindow* owner)
{
    if (GtkWindow* previous = gtk_window_get_transient_for(GTK_WINDOW(m_window)))
        g_signal_handlers_disconnect_by_func(previous, reinterpret_cast<gpointer>(OnOwnerMapped), m_window);
    gtk_window_set_transient_for(GTK_WINDOW(m_window), owner ? owner->Window() : nullptr);
    // A window manager looks up the owner named by the hint when the hint changes or the owned
    // window is mapped; an owned window shown before its owner (a pop-up created and shown in
    // its owner's initialisation) would stay unrelated to it: the owner would then cover it
    // whenever it is raised. The hint is given again once the owner is mapped.
    if (owner)
        g_signal_connect_object(owner->Window(), "map-event", G_CALLBACK(OnOwnerMapped), m_window,
                                G_CONNECT_AFTER);
}

gboolean NativeWindow::OnOwnerMapped(GtkWidget* owner, GdkEvent*, gpointer owned)
{
    GdkWindow* ownedSurface = gtk_widget_get_window(GTK_WIDGET(owned));
    GdkWindow* ownerSurface = gtk_widget_get_window(owner);
    if (ownedSurface && ownerSurface && gtk_window_get_transient_for(GTK_WINDOW(owned)) == GTK_WINDOW(owner))
        gdk_window_set_transient_for(ownedSurface, ownerSurface);
    return FALSE;
}

void NativeWindow::SetTopmost(bool topmost)
{
    gtk_window_set_keep_above(GTK_WINDOW(m_window), topmost);
}

void NativeWindow::Raise()
{
    if (GdkWindow* surface = Surface())
        gdk_window_raise(surface);
}

void NativeWindow::Activate()
{
    if (!gtk_widget_get_visible(m_window))
        return;
    GdkWindow* surface = Surface();
    guint32 time = surface && GDK_IS_X11_WINDOW(surface) ? gdk_x11_get_server_time(surface) : GDK_CURRENT_TIME;
    m_focus.Requested(m_hwnd);
    gtk_window_present_with_time(GTK_WINDOW(m_window), time);
}

void NativeWindow::Present(cairo_surface_t* surface, const RECT& dirty)
{
    if (surface != m_surface) {
        cairo_surface_reference(surface);
        if (m_surface)
            cairo_surface_destroy(m_surface);
        m_surface = surface;
    }
    UpdateLayeredImage();
    UpdateShape();
    gtk_widget_queue_draw_area(m_area, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
}

void NativeWindow::SetLayering(const NativeLayering& layering)
{
    m_layering = layering;
    ChooseVisual();
    UpdateLayeredImage();
    UpdateShape();
    gtk_widget_queue_draw(m_area);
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

void NativeWindow::AddView(GtkWidget* view, HWND child)
{
    if (m_views.count(view))
        return;
    g_object_ref(view);
    // A view may be a border around the web engine's widget. The engine takes its presses and
    // lets none of them on to the border, so the press is watched on the widget inside.
    GtkWidget* pressTarget = view;
    while (GTK_IS_BIN(pressTarget) && gtk_bin_get_child(GTK_BIN(pressTarget)))
        pressTarget = gtk_bin_get_child(GTK_BIN(pressTarget));
    m_views[view] = ViewPlace{};
    m_views[view].child = child;
    m_views[view].pressTarget = pressTarget;
    gtk_widget_hide(view);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), view);
    g_signal_connect(pressTarget, "button-press-event", G_CALLBACK(OnViewPress), this);
}

void NativeWindow::RemoveView(GtkWidget* view)
{
    auto it = m_views.find(view);
    if (it == m_views.end())
        return;
    g_signal_handlers_disconnect_by_data(it->second.pressTarget, this);
    gtk_container_remove(GTK_CONTAINER(m_overlay), view);
    g_object_unref(view);
    m_views.erase(it);
    UpdateShape();
}

void NativeWindow::PlaceView(GtkWidget* view, const RECT& rect, bool visible)
{
    auto it = m_views.find(view);
    if (it == m_views.end())
        return;
    bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
    it->second.rect = GdkRectangle{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    it->second.visible = visible && !empty;
    if (it->second.visible)
        gtk_widget_show(view);
    else
        gtk_widget_hide(view);
    gtk_widget_queue_resize(m_overlay);
    UpdateShape();
}

HWND NativeWindow::FocusedViewWindow() const
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_window));
    if (!focus)
        return nullptr;
    for (const auto& [view, place] : m_views)
        if (focus == view || gtk_widget_is_ancestor(focus, view))
            return place.child;
    return nullptr;
}

void NativeWindow::UnfocusViews()
{
    if (FocusedViewWindow())
        gtk_window_set_focus(GTK_WINDOW(m_window), nullptr);
}

bool NativeWindow::UsesAlphaVisual() const
{
    return m_layering.mode != NativeLayering::Mode::Opaque && gdk_screen_is_composited(gtk_widget_get_screen(m_window));
}

void NativeWindow::ChooseVisual()
{
    GdkScreen* screen = gtk_widget_get_screen(m_window);
    GdkVisual* wanted = UsesAlphaVisual() ? gdk_screen_get_rgba_visual(screen) : nullptr;
    if (!wanted)
        wanted = gdk_screen_get_system_visual(screen);
    if (gtk_widget_get_visual(m_window) == wanted)
        return;
    bool visible = gtk_widget_get_visible(m_window);
    if (gtk_widget_get_realized(m_window)) {
        gtk_widget_hide(m_window);
        gtk_widget_unrealize(m_window);
    }
    gtk_widget_set_visual(m_window, wanted);
    // The new X window is placed like a first one: at our place, not where the manager likes;
    // what X reports of it before that place is reached is not news.
    m_pendingRects.clear();
    gtk_window_move(GTK_WINDOW(m_window), m_rect.left, m_rect.top);
    if (visible) {
        gtk_widget_show(m_window);
        m_pendingRects.push_back(m_rect);
    }
}

void NativeWindow::UpdateLayeredImage()
{
    if (m_layeredImage) {
        cairo_surface_destroy(m_layeredImage);
        m_layeredImage = nullptr;
    }
    if (m_surface && UsesAlphaVisual())
        m_layeredImage = CreateLayeredImage(m_surface, m_layering);
}

void NativeWindow::UpdateShape()
{
    GdkWindow* surface = Surface();
    if (!surface)
        return;
    cairo_region_t* region = m_surface ? CreateLayeredRegion(m_surface, m_layering) : nullptr;
    if (!region) {
        gdk_window_shape_combine_region(surface, nullptr, 0, 0);
        gdk_window_input_shape_combine_region(surface, nullptr, 0, 0);
        return;
    }
    // Embedded views are native children: the picture's holes never hide them.
    for (const auto& [view, place] : m_views) {
        if (place.visible)
            cairo_region_union_rectangle(region, &place.rect);
    }
    // A compositor blends the alpha picture itself; without one the shape is the only way to
    // make holes. Either way the input shape lets clicks through them.
    if (!UsesAlphaVisual())
        gdk_window_shape_combine_region(surface, region, 0, 0);
    gdk_window_input_shape_combine_region(surface, region, 0, 0);
    cairo_region_destroy(region);
}

gboolean NativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    cairo_surface_t* picture = w->m_layeredImage ? w->m_layeredImage : w->m_surface;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (picture)
        cairo_set_source_surface(cr, picture, 0, 0);
    else
        cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    return TRUE;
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
        foreign_embedding::TakeFocus(w->Surface());
    BackendMouseButton(w->m_hwnd, local, screen, button, event->type == GDK_BUTTON_PRESS, ModifiersOf(event->state),
                       GetTickCount());
    return TRUE;
}

gboolean NativeWindow::OnViewPress(GtkWidget* pressTarget, GdkEventButton*, gpointer self)
{
    // The page handles its clicks itself; the window manager still hears of them, so that the
    // click activates the window and gives the page's window the focus as any click would.
    auto* w = static_cast<NativeWindow*>(self);
    // Inside another process's window the window manager gives us no focus: take it.
    if (w->m_foreignParent)
        foreign_embedding::TakeFocus(w->Surface());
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
        // GTK carries out one of our moves in steps (position, then size); what X reports
        // in between is not news. Judge once things have settled.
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
    const GdkWindowState changed = event->changed_mask;
    w->m_wmMaximized = (now & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    // Only what the desktop did on its own is news; our own requests come back here too.
    if ((changed & GDK_WINDOW_STATE_ICONIFIED) && (now & GDK_WINDOW_STATE_ICONIFIED) &&
        w->m_state != NativeWindowState::Minimized) {
        BackendSysCommandRequest(w->m_hwnd, SC_MINIMIZE);
    } else if ((changed & GDK_WINDOW_STATE_ICONIFIED) && !(now & GDK_WINDOW_STATE_ICONIFIED) &&
               w->m_state == NativeWindowState::Minimized) {
        BackendSysCommandRequest(w->m_hwnd, SC_RESTORE);
    } else if ((changed & GDK_WINDOW_STATE_MAXIMIZED) && (now & GDK_WINDOW_STATE_MAXIMIZED)) {
        // The desktop maximised the window (a key of the window manager): the window decides,
        // with its own geometry, and the manager's state is taken back.
        if (w->m_state == NativeWindowState::Normal)
            BackendSysCommandRequest(w->m_hwnd, SC_MAXIMIZE);
        gtk_window_unmaximize(GTK_WINDOW(w->m_window));
    }
    return FALSE;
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
    if (w->m_keyboardFocus.Change(in, mode, detail, HasWindowManager(w->m_window)) && w->m_focus.IsNews(w->m_hwnd, in))
        BackendActivated(w->m_hwnd, in);
    return GDK_FILTER_CONTINUE;
}

gboolean NativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self)
{
    // The window manager decides (WM_CLOSE, SC_CLOSE); GTK must not destroy anything.
    BackendCloseRequest(static_cast<NativeWindow*>(self)->m_hwnd);
    return TRUE;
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

gboolean NativeWindow::OnChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    auto it = w->m_views.find(child);
    if (it == w->m_views.end())
        return FALSE;
    *allocation = it->second.rect;
    return TRUE;
}

gboolean NativeWindow::OnMapped(GtkWidget*, GdkEvent*, gpointer self)
{
    static_cast<NativeWindow*>(self)->UpdateShape();
    return FALSE;
}

void NativeWindow::OnRealize(GtkWidget*, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    foreign_embedding::Mark(w->Surface(), w->m_hwnd);
    // A new X window (the visual changed) starts without the focus.
    w->m_keyboardFocus = KeyboardFocus();
    gdk_window_add_filter(w->Surface(), OnXEvent, w);
    w->UpdateShape();
}
