// A registered window class (internal to the window manager).
#pragma once

#include "platform/user/winuser.h"

#include <string>
#include <vector>

struct WindowClass {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::wstring menuName;
    std::vector<BYTE> extra;
    bool system = false;  // built-in classes (Button, Static, dialog, tooltips)
};

// Finds a class by name or atom (MAKEINTATOM); null if not registered.
WindowClass* FindWindowClass(LPCWSTR nameOrAtom);
// Registers the built-in classes once (Button, Static, #32770, tooltips_class32, Shell_TrayWnd).
void EnsureSystemClasses();
