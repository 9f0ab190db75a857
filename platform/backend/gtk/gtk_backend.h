// The display backend for real windows: GTK 3 on X11. Every call comes on the event thread
// (the thread that installed it), which also runs the GLib main context through Wait().
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/gtk/gtk_init.h"
#include "platform/backend/gtk/hot_key_grabber.h"
#include "platform/backend/gtk/native_window.h"
#include "platform/user/window_backend.h"

class GtkBackend : public WindowBackend {
public:
    GtkBackend();
    ~GtkBackend() override;

    void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
    void DestroyNativeWindow(HWND hwnd) override;
    void SetNativeWindowRect(HWND hwnd, const RECT& rect) override;
    void SetNativeWindowState(HWND hwnd, NativeWindowState state) override;
    void SetNativeWindowTitle(HWND hwnd, const std::wstring& title) override;
    void SetNativeWindowIcon(HWND hwnd, const std::vector<cairo_surface_t*>& pictures) override;
    void SetNativeWindowOwner(HWND hwnd, HWND owner) override;
    void EmbedNativeWindow(HWND hwnd, HWND foreignParent, POINT clientOffset) override;
    void SetNativeWindowTopmost(HWND hwnd, bool topmost) override;
    void RaiseNativeWindow(HWND hwnd) override;
    void ActivateNativeWindow(HWND hwnd) override;
    void PresentNativeWindow(HWND hwnd, cairo_surface_t* surface, const RECT& dirty) override;
    void SetNativeWindowLayering(HWND hwnd, const NativeLayering& layering) override;
    void SetNativeCursor(HWND hwnd, NativeCursor cursor) override;
    void SetNativeCapture(HWND hwnd) override;
    POINT GetNativeCursorPos() override;
    void SetNativeCursorPos(POINT point) override;
    bool RegisterNativeHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey) override;
    void UnregisterNativeHotKey(HWND hwnd, int id) override;
    SIZE GetScreenSize() override;
    RECT GetWorkArea() override;
    UINT TrackNativePopupMenu(HWND owner, const std::vector<NativeMenuItem>& items, POINT point,
                              UINT flags) override;
    void AttachNativeView(HWND child, void* view) override;
    void PlaceNativeView(HWND child, HWND topLevel, const RECT& rect, bool visible) override;
    void DeliverNativeKey(HWND child, LPARAM nativeKey, UINT virtualKey, bool down) override;
    void FocusNativeView(HWND topLevel, HWND child) override;
    void Wait(int timeoutMs) override;
    void Wake() override;
    void Beep() override;
    std::string DesktopName() const override;

    // The GtkWindow showing a top-level HWND, or null (for tests and screenshots).
    GtkWindow* NativeWindowOf(HWND hwnd) const;
    // Its X window id, or 0 when it has none yet.
    unsigned long XWindowOf(HWND hwnd) const;

private:
    NativeWindow* Find(HWND hwnd) const;
    // The native window while it has an X window to show on (see NativeWindow::Lost); what
    // would place, show or draw it asks this, what lets go of it asks Find.
    NativeWindow* Showable(HWND hwnd) const;
    GdkMonitor* PrimaryMonitor() const;

    struct AttachedView {
        GtkWidget* view = nullptr;
        HWND topLevel = nullptr;
    };

    GdkDisplay* m_display;
    FocusTracker m_focus;  // before the windows, which refer to it
    ViewKeys m_viewKeys;   // likewise
    std::map<HWND, std::unique_ptr<NativeWindow>> m_windows;
    std::map<HWND, AttachedView> m_views;
    HotKeyGrabber m_hotKeys;
    HWND m_capture = nullptr;
    std::atomic<bool> m_woken{false};
};
