// The control's document window, of the window class "Internet Explorer_Server": a child of
// the container's window over which the web view is shown.
#pragma once

#include "platform/core/wintypes.h"

class WebBrowserControl;

// Creates the window (registering its class on first use), visible, at rect in parent's client
// coordinates. The control is told when the window is destroyed by someone else.
HWND CreateServerWindow(HWND parent, const RECT& rect, WebBrowserControl* control);
// The control no longer wants to hear of the window (it is about to destroy it itself).
void DetachServerWindow(HWND window);

inline constexpr const wchar_t* kServerWindowClass = L"Internet Explorer_Server";
