// A window of another X client that one of our windows is shown inside, as the frame of another
// process hosts a game window: made on a connection of its own, labelled with a window handle
// the way our windows are, so that the backend finds it by that handle.
#pragma once

#include "platform/user/winuser.h"

namespace display_test {

class ForeignHost {
public:
    ForeignHost(const RECT& rect, HWND handle);
    ~ForeignHost();
    ForeignHost(const ForeignHost&) = delete;
    ForeignHost& operator=(const ForeignHost&) = delete;

    // Its client ends as a killed process's does: the X server destroys its windows, and
    // every window inside them.
    void Vanish();

private:
    void* m_display = nullptr;
};

// Asks the X server on the backend's own connection to move the X window and waits for the
// answer: what a request about a window of ours still on its way when the window went does.
void MoveOnOurConnection(unsigned long xWindow);

} // namespace display_test
