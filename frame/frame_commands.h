// The hot keys and menu commands of the main frame's tray, boss key and refresh services.
#pragma once

// Hot keys, without modifiers, held only while the frame is the active window.
#define HOTKEY_REFRESH 1     // F5
#define HOTKEY_BOSSKEY 2     // F10
#define HOTKEY_FULLSCREEN 3  // F11

// Tray menu 151.
#define ID_TRAY_SHOWHIDE 32775   // "隐藏/显示(F10)"
#define ID_TRAY_CLEARCACHE 32776 // "清理缓存"
#define ID_TRAY_EXIT 32777       // "退出"
// Accelerator table 303: F5 key-downs become this command, which does nothing, so that they
// never reach the game page.
#define ID_ACCEL_F5 32778
