// The moment a page's view can be made without delaying a picture. Making the engine's first
// view maps the engine and starts its processes, which holds the thread of the user interface
// for tens of milliseconds; a window shown just before (the launcher's picture) is not on the
// screen until the desktop has mapped it and it has drawn itself, which comes after that.
//
// UI thread only.
#pragma once

#include <functional>

// Calls `then` once every window of this process that is shown by the next redraw and has not
// drawn itself since it was mapped has done so, right after that frame; right after the next
// redraw when no window is on its way. A window hidden on its way counts as arrived, and one
// that never draws (the desktop holds it back) holds `then` back for a second at most. Windows
// are watched from the first call on: call it before the windows to wait for are shown.
void WhenShownWindowsHaveDrawn(std::function<void()> then);
