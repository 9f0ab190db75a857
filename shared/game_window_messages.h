// The messages between the main frame and a game window of another process, and the height of
// the frame's title strip, which the frame draws and a game window over its client area leaves
// visible.
#pragma once

inline constexpr int kTitleStripHeight = 30;

// game window → frame, sent: wParam is the game window's handle.
#define WM_GAMEWND_ATTACH 0x0BD1
// frame → game window, posted: reload the game page.
#define WM_GAMEWND_REFRESH 0x0BD2
// frame → game window, sent: re-place over the frame's client area; wParam 1 in full screen.
#define WM_GAMEWND_LAYOUT 0x0BD3
