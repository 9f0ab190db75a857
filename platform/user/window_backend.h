// The display backend: the one place that knows how top-level windows reach a screen.
//
// The window manager keeps every window, message and pixel itself. For each top-level HWND that
// is shown it asks the backend for one native window, hands it the window's backing surface
// (a cairo ARGB32 image surface of the whole window rectangle, premultiplied alpha) whenever
// pixels changed, and forwards placement, state, layering, cursor, capture, hot keys, popup
// menus and embedded native views. The backend reports input and user actions back through
// backend_events.h.
//
// Threads: the window manager calls the backend on the thread that owns the window concerned
// (the client has one user-interface thread; unit tests may use several with the headless
// backend). Wake() is called from any thread. Wait() is called only by the event thread: the
// thread that installed the backend with SetWindowBackend.
#pragma once

#include "platform/core/wintypes.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

// The mode of a top-level window. The window manager owns it (WS_VISIBLE, WS_MINIMIZE,
// WS_MAXIMIZE, and full screen: a maximised window placed over the whole screen) and hands
// every change to the backend, which realises it with the desktop's own states (unmapped,
// iconified, the full-screen state) and reports what the desktop did on its own with
// BackendWindowStateChanged. Neither side ever works a mode out of a window's rectangle.
enum class NativeWindowState {
    Hidden,
    Normal,
    Minimized,
    // Our own geometry (the rectangle the window manager chose, above the panels): the desktop
    // sees an ordinary window, so that its idea of a maximised window never overrides ours.
    Maximized,
    // Above the panels, over the whole screen: the desktop's full-screen state.
    FullScreen,
};

// What the window manager tells the backend when it creates a native window.
struct NativeWindowInfo {
    RECT rect;             // window rectangle on the screen
    HWND owner;            // owning top-level window (kept above it, hidden when it minimises), or null
    bool taskbarButton;    // WS_EX_APPWINDOW, or an unowned window without WS_EX_TOOLWINDOW
    bool topmost;          // WS_EX_TOPMOST
    bool acceptsFocus;     // false for WS_EX_NOACTIVATE windows and tooltips
    std::wstring title;
    // No WS_THICKFRAME: the user cannot size it, only the program. A tiling window manager
    // floats such a window at its own size instead of tiling it.
    bool fixedSize = true;
};

// Transparency of a top-level window's pixels.
struct NativeLayering {
    enum class Mode {
        Opaque,     // the surface's alpha is ignored
        Attributes, // SetLayeredWindowAttributes: constant alpha and/or colour key
        PerPixel,   // UpdateLayeredWindow with ULW_ALPHA: the surface's own (premultiplied) alpha
    };
    Mode mode = Mode::Opaque;
    bool useAlpha = false;     // Attributes: apply constantAlpha to every pixel
    BYTE constantAlpha = 255;  // Attributes with useAlpha, or PerPixel's SourceConstantAlpha
    bool useColorKey = false;  // Attributes: pixels of exactly colorKey are fully transparent
    COLORREF colorKey = 0;     // RGB(r, g, b); such pixels also let mouse input through
};

enum class NativeCursor {
    Arrow,
    Hand,
    IBeam,
    Wait,
    Cross,
    SizeAll,
    SizeNS,
    SizeWE,
    SizeNWSE,
    SizeNESW,
    No,
    Help,
    AppStarting,
    UpArrow,
    None,
};

// One entry of a popup menu as the backend shows it. Item ids are the command ids.
struct NativeMenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    UINT id = 0;
    std::wstring text;  // '&' marks the mnemonic, "\t" separates an accelerator text
    bool enabled = true;
    bool checked = false;
    bool isDefault = false;
    std::vector<NativeMenuItem> items;  // Submenu
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // ---- Top-level native windows ----
    // Called when a top-level HWND is created; the native window starts hidden.
    virtual void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) = 0;
    // Called when the HWND is destroyed; the backend drops everything it holds for it.
    virtual void DestroyNativeWindow(HWND hwnd) = 0;
    // The window rectangle (screen coordinates) changed; the next Present has the new size.
    // Position and size go to the desktop together, in one request: a window manager that
    // keeps windows on the screen judges a move by the size the window has then.
    virtual void SetNativeWindowRect(HWND hwnd, const RECT& rect) = 0;
    // The window's mode changed (see NativeWindowState). Called after SetNativeWindowRect when
    // both change in one placement, so the rectangle is known when the mode is realised.
    virtual void SetNativeWindowState(HWND hwnd, NativeWindowState state) = 0;
    virtual void SetNativeWindowTitle(HWND hwnd, const std::wstring& title) = 0;
    // The pictures the desktop shows for the window (taskbar, switcher, title bar): premultiplied
    // ARGB32 image surfaces of different sizes, the one to prefer first; empty for none. Valid
    // only during the call: keep copies or references.
    virtual void SetNativeWindowIcon(HWND hwnd, const std::vector<cairo_surface_t*>& pictures) = 0;
    virtual void SetNativeWindowOwner(HWND hwnd, HWND owner) = 0;
    virtual void SetNativeWindowTopmost(HWND hwnd, bool topmost) = 0;
    // Raise above the other windows of the application (BringWindowToTop, activation).
    virtual void RaiseNativeWindow(HWND hwnd) = 0;
    // Give the native window the input focus and make it the active window of the desktop.
    virtual void ActivateNativeWindow(HWND hwnd) = 0;

    // The pixels of `dirty` (window coordinates) changed in `surface`, the window's whole
    // backing surface. The surface stays owned by the window manager and valid until the
    // next Present or DestroyNativeWindow; the backend may keep a reference.
    virtual void PresentNativeWindow(HWND hwnd, cairo_surface_t* surface, const RECT& dirty) = 0;
    virtual void SetNativeWindowLayering(HWND hwnd, const NativeLayering& layering) = 0;

    // ---- Pointer ----
    virtual void SetNativeCursor(HWND hwnd, NativeCursor cursor) = 0;
    // Route all pointer events to hwnd's native window (null: release). SetCapture/ReleaseCapture.
    virtual void SetNativeCapture(HWND hwnd) = 0;
    // Last pointer position on the screen.
    virtual POINT GetNativeCursorPos() = 0;
    virtual void SetNativeCursorPos(POINT point) = 0;

    // ---- Hot keys ----
    // Global hot key for the application: true when it could be reserved. Pressing it is
    // reported with BackendHotKey(hwnd, id).
    virtual bool RegisterNativeHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey) = 0;
    virtual void UnregisterNativeHotKey(HWND hwnd, int id) = 0;

    // ---- Screen ----
    // Both in the one unit of every rectangle of this interface: the desktop's pixels as the
    // toolkit scales them (at a scale of 2 one unit is two device pixels).
    virtual SIZE GetScreenSize() = 0;
    // The screen minus the panels/taskbar, in screen coordinates.
    virtual RECT GetWorkArea() = 0;

    // ---- Popup menus ----
    // Shows a popup menu at `point` (screen) for `owner` and runs until it is dismissed.
    // Returns the chosen command id, or 0 when nothing was chosen. `flags` are the TPM_ flags.
    virtual UINT TrackNativePopupMenu(HWND owner, const std::vector<NativeMenuItem>& items, POINT point,
                                      UINT flags) = 0;

    // ---- Embedded native views ----
    // Attach an opaque native view (a GtkWidget* for the web view) to a child HWND; the
    // backend shows it over the rectangle given by PlaceNativeView. Detach with a null view.
    virtual void AttachNativeView(HWND child, void* view) = 0;
    // `rect` is the child's rectangle in the top-level window's coordinates (window rectangle
    // origin); `visible` is false when the child or one of its ancestors is hidden.
    virtual void PlaceNativeView(HWND child, HWND topLevel, const RECT& rect, bool visible) = 0;
    // Hands the key event held under `nativeKey` (see BackendKey) to the view of `child`, once:
    // the key message went through the message loop unconsumed. A token that is unknown, already
    // delivered or of another key (virtualKey, down) is ignored.
    virtual void DeliverNativeKey(HWND child, LPARAM nativeKey, UINT virtualKey, bool down) = 0;
    // The keyboard focus moved to `child`'s view, or (null) to a window without one: a view of
    // topLevel that has the native focus gives it up, so that the next keys are not the page's.
    virtual void FocusNativeView(HWND topLevel, HWND child) = 0;

    // ---- Windows of other processes ----
    // Shows the native window of top-level hwnd inside the native window of `foreignParent`, a
    // top-level window of another process on the same desktop, as its child: its rectangle
    // (SetNativeWindowRect) is then in the foreign window's client coordinates, and `clientOffset`
    // is where that client area starts in the foreign window. A null foreignParent puts it back
    // on the screen.
    virtual void EmbedNativeWindow(HWND hwnd, HWND foreignParent, POINT clientOffset) = 0;

    // ---- Desktop ----
    // The desktop the windows are on: the user's processes on one desktop see each other's
    // windows (handles, messages, embedding). Empty: a desktop of this process alone.
    virtual std::string DesktopName() const { return {}; }

    // ---- Event loop ----
    // Sleeps until a backend event was delivered, Wake() was called or timeoutMs passed
    // (timeoutMs < 0: no limit). Events are delivered through backend_events.h during the call.
    virtual void Wait(int timeoutMs) = 0;
    // Makes a running or the next Wait return. Any thread.
    virtual void Wake() = 0;

    virtual void Beep() = 0;
};

// Installs the backend for the process; the previous one is destroyed. The calling thread
// becomes the event thread. Without a call, the headless backend is not implied: windows exist
// and receive messages, and nothing is shown.
void SetWindowBackend(std::unique_ptr<WindowBackend> backend);
// The installed backend, or null.
WindowBackend* GetWindowBackend();

// Embeds a native view (a GtkWidget* of the web engine) in a child window: the backend shows it
// over the child's rectangle, following moves, resizes and visibility. A null view detaches.
// FALSE for an invalid handle or a top-level window.
BOOL SetWindowNativeView(HWND child, void* view);
