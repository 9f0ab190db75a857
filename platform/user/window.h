// The window object behind an HWND, and the table that maps handles to windows.
// Internal to the window manager. All fields are guarded by WmLock(); window procedures are
// always called with the lock released.
#pragma once

#include "platform/user/dialog.h"
#include "platform/user/window_backend.h"
#include "platform/user/window_class.h"
#include "platform/user/winuser.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>


struct ThreadState;

struct Window {
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::wstring text;
    HWND parent = nullptr;  // null for top-level windows
    HWND owner = nullptr;   // top-level windows only
    // A window of ours that is a child of another process's window: a top-level window here
    // (parent null, native window of its own), shown inside that window; its rectangle is in the
    // foreign window's client coordinates.
    HWND foreignParent = nullptr;
    POINT foreignClientOffset{};
    std::vector<HWND> children;  // z-order, topmost first
    DWORD threadId = 0;

    RECT rect{};    // window rectangle: parent's client coordinates (top-level: screen)
    RECT client{};  // client rectangle relative to the window rectangle's top-left
    RECT normalRect{};  // where SW_RESTORE brings a minimised/maximised window
    bool wasMaximized = false;  // restore of a minimised window goes back to maximised
    // A maximised top-level window that was placed over the whole screen: the full-screen
    // mode, until the next placement or state change takes it back to maximised or normal.
    bool fullScreen = false;
    bool hiddenWithOwner = false;  // hidden because the owner was minimised; shown again with it

    std::vector<BYTE> extra;

    RECT update{};  // invalid area, client coordinates (bounding rectangle)
    bool updateErase = false;
    bool internalPaint = false;

    bool created = false;     // WM_NCCREATE answered
    bool destroying = false;  // DestroyWindow has begun
    bool nativeCreated = false;
    bool hasSurface = false;

    // Top-level backing store: the whole window rectangle.
    cairo_surface_t* surface = nullptr;
    bool surfaceUnwritten = false;  // the surface is fresh memory nothing has drawn into yet
    NativeLayering layering;
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredFlags = 0;
    bool layeredAttributesSet = false;

    void* nativeView = nullptr;
    HWND lastActivePopup = nullptr;
    std::unique_ptr<DialogState> dialog;
    HFONT font = nullptr;
    HICON bigIcon = nullptr;    // WM_SETICON; not owned: the caller destroys its icons
    HICON smallIcon = nullptr;
    LONG_PTR controlState = 0;  // built-in controls keep their state here
    // Messages this window takes from other processes (ChangeWindowMessageFilterEx).
    std::vector<UINT> acceptedFromPeers;
};

std::recursive_mutex& WmLock();
using WmGuard = std::lock_guard<std::recursive_mutex>;

// The value of a handle as it crosses processes (0 for what cannot be a window's handle), the
// number of the process whose window it names, and the handle of a value that crossed.
std::uint32_t HandleValue(HWND hwnd);
std::uint32_t HandleProcessNumber(HWND hwnd);
HWND HandleFromValue(std::uint32_t value);
// The window behind a handle, or null for null, stale and foreign handles. Lock held.
Window* LookupWindow(HWND hwnd);
// Adds a window to the table and gives it its handle.
HWND RegisterWindow(std::unique_ptr<Window> window);
// Removes the window; its handle becomes stale for good.
void UnregisterWindow(HWND hwnd);
// Every live window, in no particular order.
std::vector<HWND> AllWindows();

// Top-level windows in z-order, topmost first.
std::vector<HWND>& TopLevelOrder();

inline bool IsTopLevel(const Window* w) { return w->parent == nullptr; }
// The top-level window that contains hwnd (hwnd itself for a top-level window). Lock held.
Window* RootOf(Window* w);

// Runs act(backend, window, its top-level window) with the lock held, when there is a backend:
// the window and its top level are null when hwnd names no window.
template <typename Act>
void WithBackendAndRoot(HWND hwnd, Act&& act)
{
    WindowBackend* backend = GetWindowBackend();
    if (!backend)
        return;
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    act(*backend, w, w ? RootOf(w) : nullptr);
}
// Client-area origin of w in screen coordinates. Lock held.
POINT ClientOriginOnScreen(Window* w);
// Window-rectangle origin of w in screen coordinates. Lock held.
POINT WindowOriginOnScreen(Window* w);
// Offset of w's window rectangle inside its top-level window's rectangle. Lock held.
POINT WindowOriginInRoot(Window* w);
// Whether w and all its ancestors are visible. Lock held.
bool IsReallyVisible(Window* w);
