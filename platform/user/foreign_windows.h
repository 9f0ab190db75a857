// Windows of the user's other processes, as the window manager's calls see them: each call
// here is one exchange with the owning process (peer_transport.h). Never call with the window
// manager's lock held: the other process may be asking us something at the same time. Internal.
#pragma once

#include "platform/user/peer_wire.h"
#include "platform/user/winuser.h"

#include <vector>

// Whether hwnd has the form of another process's window (it may still name none).
bool IsForeignHandle(HWND hwnd);
// False when the window does not exist, its process is gone or does not answer in time.
bool QueryForeignWindow(HWND hwnd, peer::WindowInfo& info);
// Top-level windows of every other process, in no particular order between processes.
std::vector<peer::TopLevel> ForeignTopLevels();
// Only plain-value messages cross (see IsCrossProcessMessage), and the other process hands one
// only to a window that takes it (ChangeWindowMessageFilterEx). A post is delivered or not; a
// send returns the window procedure's result, and serves messages sent to the calling thread
// while it waits.
bool PostForeignMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool SendForeignMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// Messages whose parameters are plain numbers and so mean the same in another process (which
// a window may take from other processes).
bool IsCrossProcessMessage(UINT message);
// SetWindowPos of another process's window, carried out by the window's own thread (which
// sends it WM_WINDOWPOSCHANGING/-CHANGED as for a local call); waits for it as a send does.
bool SetForeignWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Whether SetWindowPos flags are all known ones (another process may only ask for those).
bool IsCrossProcessPlacement(std::uint32_t flags);
