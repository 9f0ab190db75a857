// Window procedures of the built-in control classes. Internal.
#pragma once

#include "platform/user/winuser.h"

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Gives tooltips that subclass a tool window (TTF_SUBCLASS) the mouse messages of that window.
void RelayToSubclassingTooltips(const MSG& msg);
