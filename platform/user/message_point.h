// A posted message that happened somewhere the pointer is not: GetMessagePos of the message
// gives screenPoint instead of the cursor's place. For notifications the desktop reports with
// a position of their own (a click on the tray host's icon), so that the owner can place what
// it shows there without the user's pointer being moved.
#pragma once

#include "platform/user/winuser.h"

BOOL PostMessageAtPoint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screenPoint);
