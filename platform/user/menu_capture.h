// A popup menu taken instead of shown. A tray host that shows an application's menu itself
// (over dbusmenu) needs the items before any click, while a Windows program builds and tracks
// its tray menu only in answer to the right click. The tray asks the owner the Windows way and
// takes the menu the owner tracks while it answers.
#pragma once

#include <functional>
#include <vector>

#include "platform/user/window_backend.h"

using MenuCaptureHandler = std::function<void(const std::vector<NativeMenuItem>& items)>;

// From any thread: while `ask` runs, the first popup menu that `owner` tracks goes to `taken`
// instead of the screen, and TrackPopupMenu returns at once with no command. `ask` is meant to
// send the owner the message it answers with its menu (SendMessage: the capture ends when it
// returns). False when the owner tracked no menu.
bool CapturePopupMenu(HWND owner, const std::function<void()>& ask, const MenuCaptureHandler& taken);

// For TrackPopupMenuEx: hands the items to a capture armed for `owner`; false when none is.
bool TakeCapturedPopupMenu(HWND owner, const std::vector<NativeMenuItem>& items);
