// Per-thread state of the class library (internal to platform/afx).
#pragma once

#include "platform/user/winuser.h"

#include <type_traits>

class CWnd;
class CWinThread;

struct AfxThreadState {
    // The message being handled on this thread, for CWnd::Default.
    MSG lastSentMsg{};
    // The object whose window is being created; bound at the window's first message.
    CWnd* pWndInit = nullptr;
    HHOOK hHookCbt = nullptr;
    // The CWinThread object running this thread (the application object on the main thread).
    CWinThread* pCurrentThread = nullptr;
    // The last mouse-move position seen by a message loop, to tell idle moves from real ones.
    POINT ptLastMouseMove{-1, -1};
};

// Plain data, so that it stays usable while the thread's other objects are being destroyed.
static_assert(std::is_trivially_destructible_v<AfxThreadState>);

AfxThreadState& AfxGetThreadState();
