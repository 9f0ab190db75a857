// Functions the parts of the window manager call on each other. Internal.
#pragma once

#include "platform/user/thread_state.h"
#include "platform/user/window.h"

// Private message numbers, above the 16-bit range so no application message collides. They
// travel through the posted queue and are handled by the queue itself, never dispatched.
constexpr UINT kInternalActivate = 0x10001;    // wParam: 1 activate hwnd, 0 hwnd lost activation
constexpr UINT kInternalNativeRect = 0x10002;  // the desktop moved/resized hwnd; rect in lParam (heap)
constexpr UINT kInternalCaptureLost = 0x10003;
constexpr UINT kInternalViewClick = 0x10004;    // a click into hwnd's native view

// ---- Messages (messages.cpp) ----
// Calls a window procedure of a window of the calling thread, lock not held.
LRESULT CallWindowLocal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the queue of the thread owning hwnd (or, with a null hwnd, to `thread`).
bool PostToThread(ThreadState& thread, const MSG& msg);

// ---- Rectangles ----
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

// ---- Placement (window_pos.cpp) ----
// Recomputes the client rectangle through WM_NCCALCSIZE. Lock not held.
void RecalcClient(HWND hwnd);
// Re-places the native views inside the top-level window of hwnd. Lock not held.
void UpdateNativeViews(HWND hwnd);
// Carries out a placement the desktop made on its own (BackendWindowRectChanged): the window
// keeps its mode, whatever the rectangle.
void PlaceAsTheDesktopDid(HWND hwnd, const RECT& rect);

// ---- Z-order (window_zorder.cpp) ----
// Puts w after insertAfter among its siblings (or HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST), keeps owned windows above their owner and the screen's stacking in step.
// Lock held.
void ApplyZOrder(Window* w, HWND insertAfter);
// Brings hwnd to the top of its siblings (top-level: of the screen). Lock held.
void RaiseInZOrder(Window* w);
// Mapping or presenting a window puts it on top of the screen's stacking; this raises the
// windows that stand above it in our order (its owned pop-ups among them) again.
void RaiseNativeWindowsAbove(WindowBackend* backend, Window* w);
// Owned windows of a top-level window, topmost first. Lock held.
std::vector<HWND> OwnedWindows(HWND owner);

// ---- Window modes (window_show.cpp) ----
// The mode the backend is to show a top-level window in.
NativeWindowState NativeStateOf(const Window* w);
// The rectangle of w maximised in the work area, its frame outside it. Lock held.
RECT MaximizedRect(Window* w);

// ---- Activation (activation.cpp) ----
// Activates another window of the thread after hwnd was hidden, disabled or destroyed.
void ActivateOtherWindow(HWND leaving);
// Forgets hwnd as active/focus/capture/tracked window of its thread. Lock held.
void ForgetInputState(Window* w);
bool ActivateWindow(HWND hwnd, UINT how);

// ---- Painting (painting.cpp) ----
// Makes sure a top-level window has a backing surface of its current size. Lock held.
void EnsureSurface(Window* w);
void ReleaseSurface(Window* w);
// Adds a rectangle (client coordinates of w; null: the whole client area) to the update region
// of w and of every window painted above it there. Lock held.
void InvalidateLocked(Window* w, const RECT* rect, bool erase);
// Invalidates the area a child covers (or covered) in its parent, in the parent's client
// coordinates. Lock held.
void InvalidateParentArea(Window* parent, const RECT& rectInParent);
// Shows a changed rectangle of a top-level window (window coordinates) on screen. Lock held.
void PresentLocked(Window* root, const RECT& dirty);
// The next window of the thread that needs WM_PAINT (parents before children), or null.
HWND NextWindowToPaint(DWORD threadId, HWND filter);

// ---- Timers, hot keys (timers.cpp, hotkeys.cpp) ----
// Due WM_TIMER for the thread, if any; else the milliseconds until the next one (or -1).
bool TakeDueTimer(ThreadState& thread, HWND filter, MSG& msg, int& waitMs);
void KillWindowTimers(ThreadState& thread, HWND hwnd);
void UnregisterWindowHotKeys(HWND hwnd);

// ---- Input (input.cpp) ----
// Turns the next raw backend event into messages (some events make none). Lock not held.
void CookRawInput(ThreadState& thread);
// Due WM_MOUSEHOVER, if any; else milliseconds until it is due (-1: none).
bool TakeDueHover(ThreadState& thread, MSG& msg, int& waitMs);
// Runs the modal move loop of a drag by the caption (SC_MOVE). Lock not held.
void RunMoveLoop(HWND hwnd);
// A click that the native view of `view` handled itself: activates its window as a click
// would (WM_MOUSEACTIVATE) and gives `view` the focus. Lock not held.
void HandleViewClick(HWND view);

// ---- Other processes (message_filter.cpp) ----
// Whether w takes `message` from another process (ChangeWindowMessageFilterEx). Lock held.
bool AcceptsFromPeers(const Window& w, UINT message);

// ---- Hooks ----
LRESULT CallCbtHook(int code, WPARAM wParam, LPARAM lParam, bool& hooked);

// ---- Destruction ----
void SendDestroyMessages(HWND hwnd);

// ---- Non-client area (nonclient.cpp) ----
// Widths of the frame around the client area for a style: left, top, right, bottom.
RECT NonClientInsets(DWORD style, DWORD exStyle);
// Hit-test of the non-client parts for a point in window coordinates.
LRESULT NonClientHitTest(HWND hwnd, POINT screen);
void PaintNonClient(HWND hwnd);
// WM_SETICON / WM_GETICON (window_icon.cpp): a top-level window's big icon (or, without one,
// its small icon) is what the backend shows. SetWindowIcon returns the previous icon.
HICON SetWindowIcon(HWND hwnd, WPARAM which, HICON icon);
HICON GetWindowIcon(HWND hwnd, WPARAM which);
// Hands the window's icon to the backend (a window that just got its native window). Lock held.
void PresentNativeIcon(Window* w);
