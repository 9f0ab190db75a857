// The moment a page's view can be made without delaying a picture. Making the engine's first
// view maps the engine and starts its processes, which holds the thread of the user interface
// for tens of milliseconds; a window shown just before (the launcher's picture) is not on the
// screen until the desktop has mapped it and it has drawn itself, which comes after that.
//
// UI thread only.
#pragma once

#include <functional>

// Shown windows draw within tens of milliseconds. One may never draw: the desktop holds it back
// (another workspace, a manager that never maps it), and now and then openbox maps the launcher
// without GTK drawing it for over a second. What waits for it (a page) waits this long at most.
constexpr unsigned kShownWindowsPatienceMs = 250;

// Calls `then` once every window of this process that is shown by the next redraw and has not
// drawn itself since it was mapped has done so, right after that frame; right after the next
// redraw when no window is on its way. A window hidden on its way counts as arrived, and one
// that never draws holds `then` back for `patienceMs` at most. Windows are watched from the
// first call on: call it before the windows to wait for are shown.
void WhenShownWindowsHaveDrawn(std::function<void()> then, unsigned patienceMs = kShownWindowsPatienceMs);
