// What a display backend reports to the window manager. Each call may come from any thread;
// input is queued for the thread that owns the window and becomes messages there when that
// thread next reads its queue (hit-testing, capture, double clicks, WM_SETCURSOR and the rest
// happen then, as on Windows). Other notifications (tray callbacks and such) are plain
// PostMessageW calls, which are thread-safe.
//
// Points: `windowPoint` is relative to the top-left corner of the native window (the window
// rectangle, which is also the backing surface's origin); `screenPoint` is the same point on
// the screen. `time` is the event time in milliseconds on the GetTickCount clock.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/user/window_backend.h"

enum class MouseButton { Left, Right, Middle };

// Modifier keys held during an event: MK_SHIFT | MK_CONTROL, plus this flag for Alt.
#define BACKEND_MOD_ALT 0x1000

void BackendMouseMove(HWND topLevel, POINT windowPoint, POINT screenPoint, UINT modifiers, DWORD time);
void BackendMouseButton(HWND topLevel, POINT windowPoint, POINT screenPoint, MouseButton button, bool down,
                        UINT modifiers, DWORD time);
// delta in WHEEL_DELTA units (positive: away from the user).
void BackendMouseWheel(HWND topLevel, POINT windowPoint, POINT screenPoint, int delta, UINT modifiers, DWORD time);
// The pointer left the native window (and is not captured by it).
void BackendMouseLeave(HWND topLevel, DWORD time);
// A key went down or up while topLevel had the keyboard focus. `character` is the text the key
// produces with the current layout and modifiers (0 for none); TranslateMessage turns it into
// WM_CHAR. Alt held makes WM_SYSKEYDOWN/WM_SYSKEYUP.
//
// A key typed while an embedded native view (the web page) had the focus names the view's child
// window in `viewWindow`: that window gets the focus and the key message, as the page's window
// does on Windows. The backend holds the native event under the token `nativeKey` (non-zero);
// the message loop sees the key first, and only when the message reaches the default window
// procedure of the view's window does the backend hand the held event to the view
// (WindowBackend::DeliverNativeKey). A key that a filter ate never reaches the view.
void BackendKey(HWND topLevel, UINT virtualKey, bool down, wchar_t character, UINT modifiers, DWORD time,
                HWND viewWindow = nullptr, LPARAM nativeKey = 0);
// The user asked to close the window (window manager close button, Alt+F4 by the desktop).
void BackendCloseRequest(HWND topLevel);
// The user asked the desktop to minimise, maximise or restore the window (taskbar, title bar):
// SC_MINIMIZE, SC_MAXIMIZE or SC_RESTORE, delivered as WM_SYSCOMMAND.
void BackendSysCommandRequest(HWND topLevel, UINT command);
// The desktop changed the native window's mode on its own, or answered a change we asked for:
// `state` is what the desktop shows now (iconified: Minimized; its full-screen state:
// FullScreen; its maximised state: Maximized; else Normal). Only a difference from the mode the
// window manager holds is news: it becomes the WM_SYSCOMMAND a user's request would be
// (SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE), so the window's own handling decides.
void BackendWindowStateChanged(HWND topLevel, NativeWindowState state);
// The desktop moved or resized the native window on its own (the window rectangle on screen).
void BackendWindowRectChanged(HWND topLevel, const RECT& rect);
// The native window gained or lost the desktop's activation.
void BackendActivated(HWND topLevel, bool active);
// A mouse button went down in the native view of viewWindow (the view handles the click
// itself): its top-level window is activated as a click activates it (WM_MOUSEACTIVATE), and
// viewWindow takes the focus.
void BackendViewClicked(HWND viewWindow);
// The backend lost a pointer grab it held for SetNativeCapture.
void BackendCaptureLost(HWND topLevel);
// A registered hot key was pressed.
void BackendHotKey(HWND hwnd, int id);
