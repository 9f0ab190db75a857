// One top-level window on the X screen: its making and ending, what the desktop shows of it
// (title, icon, owner, stacking, activation), the embedded views and the embedding into another
// process's window. Input, geometry and mode, and layering have files of their own.
#include "platform/backend/gtk/native_window.h"

#include <algorithm>

#include "platform/backend/gtk/foreign_embedding.h"
#include "platform/core/cstring.h"
#include "platform/user/backend_events.h"

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <gdk/gdkx.h>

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
    m_fixedSize = info.fixedSize;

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
    if (m_pictureRegion)
        cairo_region_destroy(m_pictureRegion);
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

gboolean NativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self)
{
    // The window manager decides (WM_CLOSE, SC_CLOSE); GTK must not destroy anything.
    BackendCloseRequest(static_cast<NativeWindow*>(self)->m_hwnd);
    return TRUE;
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

void NativeWindow::OnRealize(GtkWidget*, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    foreign_embedding::Mark(w->Surface(), w->m_hwnd);
    // A new X window (the visual changed) starts without the focus.
    w->m_keyboardFocus = KeyboardFocus();
    gdk_window_add_filter(w->Surface(), OnXEvent, w);
    w->UpdateShape();
}

bool NativeWindow::HasWindowManager() const
{
    // Without a window manager nobody keeps an iconified window or reports the focus the way a
    // manager does.
    GdkScreen* screen = gtk_widget_get_screen(m_window);
    return !GDK_IS_X11_SCREEN(screen) || g_strcmp0(gdk_x11_screen_get_window_manager_name(screen), "unknown") != 0;
}
