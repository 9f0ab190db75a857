#include "platform/backend/gtk/focus_tracker.h"

void FocusTracker::Requested(HWND hwnd)
{
    pending_ = hwnd;
    requestedAt_ = g_get_monotonic_time();
}

bool FocusTracker::IsNews(HWND hwnd, bool focusIn)
{
    if (pending_ && g_get_monotonic_time() - requestedAt_ > kPendingMicroseconds)
        pending_ = nullptr;
    if (!pending_)
        return true;
    // While our own request travels, every change is its echo or older than it.
    if (focusIn && hwnd == pending_)
        pending_ = nullptr;
    return false;
}
