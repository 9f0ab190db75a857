// The hot keys and menu commands of the main frame's tray, boss key and refresh services.
#pragma once

#include "res/resource.h"

// Hot keys, without modifiers, held only while the frame is the active window.
#define HOTKEY_REFRESH 1     // F5
#define HOTKEY_BOSSKEY 2     // F10
#define HOTKEY_FULLSCREEN 3  // F11

// The tray menu's commands and the F5 accelerator's command are resource ids: res/resource.h.
