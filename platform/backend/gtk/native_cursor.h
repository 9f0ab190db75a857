// The X cursor of a window manager cursor (IDC_HAND is the "pointer" hand, and so on).
#pragma once

#include <gdk/gdk.h>

#include "platform/user/window_backend.h"

// A new cursor (the caller unrefs it), or null for the default arrow.
GdkCursor* CreateGdkCursor(GdkDisplay* display, NativeCursor cursor);
