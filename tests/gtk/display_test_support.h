// What the tests of real windows share: the GTK backend on the test's private X server,
// a window class whose windows record their messages and paint one colour per quarter,
// a message pump with a deadline, and the X tools a user would drive the screen with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/winuser.h"

namespace display_test {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Starts the GTK backend once (fails the test when there is no display) and registers the
// recording window class.
void StartBackend();

// A visible popup window of the recording class (not yet shown with `show` false). `quarters` are
// the colours of its top-left, top-right, bottom-left and bottom-right quarters.
HWND CreateTestWindow(const RECT& rect, const COLORREF (&quarters)[4], DWORD exStyle = 0, bool show = true);

// Every message the recording windows received since the last call.
std::vector<Received> TakeReceived();

// Runs the thread's messages and the backend until `done` answers true or `timeoutMs` passed.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000);
// Runs messages for a while, so that windows get painted and shown.
void PumpFor(int milliseconds);

// Runs a command (xdotool, import); returns its exit status.
int RunCommand(const std::string& command);

// Waits, on a display connection of its own, until a window placed by its program itself (an
// override-redirect window, such as a menu) is viewable on the screen; false after timeoutMs.
// Safe to call from any thread.
bool WaitForPopupWindow(int timeoutMs);

// Runs a command and returns what it printed on standard output.
std::string CommandOutput(const std::string& command);

// The X window id that shows a top-level HWND.
unsigned long XidOf(HWND hwnd);

// Pixels of a screen rectangle as an X screenshot (`import -window root`) sees them,
// as 0xRRGGBB, row by row.
std::vector<std::uint32_t> Screenshot(const RECT& rect);

} // namespace display_test
