// One top-level HWND on the X screen: an undecorated GtkWindow showing the window's backing
// surface, with the embedded native views (the web views) of its children laid over it.
// The window manager draws every pixel itself, caption included, so GTK draws no frame.
// Split by concern: native_window.cpp (making, desktop properties, views, embedding),
// native_window_input.cpp, native_window_geometry.cpp (place and mode),
// native_window_layering.cpp (visual, shape, drawing).
#pragma once

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/backend/gtk/focus_tracker.h"
#include "platform/backend/gtk/keyboard_focus.h"
#include "platform/backend/gtk/view_keys.h"
#include "platform/user/window_backend.h"

class NativeWindow {
public:
    // `focus` and `keys` are shared by all windows of the backend and outlive them.
    NativeWindow(HWND hwnd, const NativeWindowInfo& info, FocusTracker& focus, ViewKeys& keys);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    void SetRect(const RECT& rect);
    void SetState(NativeWindowState state);
    void SetTitle(const std::wstring& title);
    // The window's icon in every size given (_NET_WM_ICON), the preferred one first; none removes
    // it (native_window_icon.cpp).
    void SetIcon(const std::vector<cairo_surface_t*>& pictures);
    void SetOwner(NativeWindow* owner);
    void SetTopmost(bool topmost);
    void Raise();
    void Activate();
    void Present(cairo_surface_t* surface, const RECT& dirty);
    void SetLayering(const NativeLayering& layering);
    void SetCursor(NativeCursor cursor);
    bool Grab();
    void Ungrab();

    // Embedded native views: the window holds a reference while a view is on it. `child` is
    // the window the view belongs to; keys typed into the view are that window's.
    void AddView(GtkWidget* view, HWND child);
    void RemoveView(GtkWidget* view);
    void PlaceView(GtkWidget* view, const RECT& rect, bool visible);
    // The keyboard focus left the views for a window of ours: no view keeps the native focus.
    void UnfocusViews();

    // Shows the window inside another process's window (null: back on the screen); its
    // rectangle is then in that window's client coordinates, which start at `clientOffset`.
    void Embed(HWND foreignParent, POINT clientOffset);

    // Its X window went with the other process's window it was shown in: the window stays
    // until its owner destroys it, with nothing left to place, show or draw.
    bool Lost() const { return m_lost; }

    GtkWindow* Window() const { return GTK_WINDOW(m_window); }
    // The realized X window, or null before the window was first shown.
    GdkWindow* Surface() const { return gtk_widget_get_window(m_window); }

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnViewPress(GtkWidget* pressTarget, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnGrabBroken(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self);
    static void OnRealize(GtkWidget*, gpointer self);
    // The window we were embedded in went away and took our X window with it.
    static void OnHostGone(void* self);
    // Pointer position of an event: in the window, and on the "screen" the window manager sees
    // (for an embedded window: the foreign window's client area).
    void PointerPlace(double xRoot, double yRoot, POINT& local, POINT& screen) const;
    static gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnOwnerMapped(GtkWidget* owner, GdkEvent*, gpointer owned);
    static gboolean OnSettled(gpointer self);

    // The visual must be chosen before the X window exists; a change re-creates it.
    void ChooseVisual();
    bool UsesAlphaVisual() const;
    void UpdateShape();
    // The keyed or faded copy and the picture's remaining pixels follow the surface: wholly
    // after a new surface or layering (area null), else inside what was drawn.
    void UpdateLayeredImage(const cairo_rectangle_int_t* area);
    void UpdatePictureRegion(const cairo_rectangle_int_t* area);
    // Sends the desktop our rectangle, position and size in one request.
    void PlaceOnDesktop();
    // Our rectangle is on its way to the X server: configure events before it arrives are not news.
    void ExpectOwnRect();
    // A fixed-size window tells the desktop its one size (minimum = maximum), which is how a
    // tiling manager knows to float it; a window the manager sizes itself has no such hint.
    void UpdateSizeHints();
    // Maximised by the manager's own state: where neither its record nor the docks' struts tell
    // the work area (a Wayland compositor's X windows), its geometry for a maximised window is
    // the only one that knows the panels.
    bool ManagerMaximises() const;
    int RectWidth() const { return std::max<int>(1, m_rect.right - m_rect.left); }
    int RectHeight() const { return std::max<int>(1, m_rect.bottom - m_rect.top); }
    // A bare X server has none: nobody keeps an iconified window there.
    bool HasWindowManager() const;

    // The child window whose view holds the native focus, or null.
    HWND FocusedViewWindow() const;

    HWND m_hwnd;
    FocusTracker& m_focus;
    KeyboardFocus m_keyboardFocus; // of the current X window
    ViewKeys& m_keys;
    GtkWidget* m_window;
    GtkWidget* m_overlay;
    GtkWidget* m_area;
    RECT m_rect;
    NativeWindowState m_state = NativeWindowState::Hidden;
    NativeLayering m_layering;
    cairo_surface_t* m_surface = nullptr;      // the window manager's backing surface (referenced)
    cairo_surface_t* m_layeredImage = nullptr; // keyed/faded copy for a compositing screen
    cairo_region_t* m_pictureRegion = nullptr;  // the surface's pixels that are no hole, where the layering has holes
    std::vector<RECT> m_pendingRects;          // our own moves whose configure events are due
    RECT m_lastConfigured{0, 0, 0, 0};         // where X last said the window is
    guint m_settleTimer = 0;
    struct ViewPlace {
        HWND child = nullptr;
        GtkWidget* pressTarget = nullptr;  // the widget inside the view that takes the presses
        GdkRectangle rect{0, 0, 0, 0};
        bool visible = false;
    };
    std::map<GtkWidget*, ViewPlace> m_views;
    bool m_grabbed = false;
    bool m_fullscreen = false;   // we asked the desktop for the full-screen state
    bool m_wmMaximized = false;  // the window manager reports the window maximised
    HWND m_foreignParent = nullptr;  // embedded in this window of another process
    POINT m_embedOffset{0, 0};
    bool m_lost = false;
    bool m_fixedSize = true;
};
