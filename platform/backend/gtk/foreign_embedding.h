// X11 side of showing our window inside another process's window: every native window of ours
// carries its HWND in the property _MORVANE_HWND, by which another process of the desktop finds
// the X window of a handle and reparents its own window into it.
#pragma once

#include <gtk/gtk.h>

#include "platform/core/wintypes.h"

namespace foreign_embedding {

// Labels the X window of a realized native window with its handle.
void Mark(GdkWindow* window, HWND hwnd);
// Makes `window` (realized) a child of the X window labelled `foreignParent` at (x, y) of it;
// null puts it back on the root window. False when no such window is found.
bool Reparent(GdkWindow* window, HWND foreignParent, int x, int y);
// Gives the keyboard focus to an embedded window: the window manager does not see it, so it
// takes the focus itself when clicked (at `clickTime`, the press's X time). The foreign
// top-level window keeps its active state, as the focus goes to an inferior of it, and what the
// desktop does about the same click afterwards does not take the focus back.
void TakeFocus(GdkWindow* window, guint32 clickTime);

// The window we are shown in belongs to another process, which may close it or die at any
// moment; the X server then destroys our window along with it. Until Unwatch, `window` (an
// embedded top-level) is watched for that: GDK and GTK then take the window for one destroyed
// by us (no warning, no widget torn down under its owner), requests still on their way about
// our gone windows are no fatal X errors, and `gone(data)` runs once.
void Watch(GdkWindow* window, void (*gone)(void* data), void* data);
// Stops watching every window watched for `data`.
void Unwatch(void* data);

}  // namespace foreign_embedding
