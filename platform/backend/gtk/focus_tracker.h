// Tells the desktop's own activations from the echoes of ours. X reports focus changes late:
// after we activated A and then B, A's focus-in still arrives, and reporting it as news would
// make the window manager activate A again, then B's focus-in would do the same for B, and so on.
#pragma once

#include <glib.h>

#include "platform/core/wintypes.h"

class FocusTracker {
public:
    // We asked the X server to focus this window.
    void Requested(HWND hwnd);
    // Whether a focus change of a window is something the window manager does not know yet.
    bool IsNews(HWND hwnd, bool focusIn);

private:
    // A request whose focus-in never came (the window went away) stops counting after this.
    static constexpr gint64 kPendingMicroseconds = 500 * 1000;
    HWND m_pending = nullptr;
    gint64 m_requestedAt = 0;
};
