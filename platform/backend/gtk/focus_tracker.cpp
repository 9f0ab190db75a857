#include "platform/backend/gtk/focus_tracker.h"

void FocusTracker::Requested(HWND hwnd)
{
    m_pending = hwnd;
    m_requestedAt = g_get_monotonic_time();
}

bool FocusTracker::IsNews(HWND hwnd, bool focusIn)
{
    if (m_pending && g_get_monotonic_time() - m_requestedAt > kPendingMicroseconds)
        m_pending = nullptr;
    if (!m_pending)
        return true;
    // While our own request travels, every change is its echo or older than it.
    if (focusIn && hwnd == m_pending)
        m_pending = nullptr;
    return false;
}
