// The application icon (icon 273) on one of the client's top-level windows, big and small, as
// a dialog application sets it in OnInitDialog: the taskbar, the window switcher and the title
// bar show the game's icon instead of a generic one.
#pragma once

class CWnd;

void SetAppIcon(CWnd* window);
