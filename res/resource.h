// Named ids of the client's resources. The resource script (morvane.res.txt, through its SYMBOLS
// statement) and the client's code both use these names, so each number is written once, here.
#pragma once

// Dialog templates.
#define IDD_MAIN_FRAME 101
#define IDD_LAUNCHER 103
#define IDD_MESSAGE_BOX 164
#define IDD_OVERLAY 274
#define IDD_GAME_WINDOW 328
#define IDD_LOGIN_POPUP 1015

// The main frame's title buttons (template 101).
#define IDC_FRAME_CLOSE 1001
#define IDC_FRAME_RESTORE 1002
#define IDC_FRAME_MINIMIZE 1003
#define IDC_FRAME_FULLSCREEN 1004
#define IDC_FRAME_BOSSKEY 1005
#define IDC_FRAME_SERVER 1007
#define IDC_FRAME_MAXIMIZE 1008
#define IDC_FRAME_REFRESH 1021
#define IDC_FRAME_CLEARCACHE 1030

// The minimise and close buttons of the login popup (template 1015); the launcher's template 103
// carries two buttons with the same ids, which it neither shows nor handles.
#define IDC_POPUP_MINIMIZE 1016
#define IDC_POPUP_CLOSE 1027

// The game view, a child of the main frame and of a game window (made in code, not in a template).
#define IDC_GAME_VIEW 10000

// The message box's close button (template 164); its OK and cancel buttons are IDOK and IDCANCEL.
#define IDC_BOX_CLOSE 1001

// The tray menu and its commands.
#define IDR_TRAY_MENU 151
#define ID_TRAY_SHOWHIDE 32775   // "隐藏/显示(F10)"
#define ID_TRAY_CLEARCACHE 32776 // "清理缓存"
#define ID_TRAY_EXIT 32777       // "退出"

// Accelerator table: F5 key-downs become this command, which does nothing, so that they never
// reach the game page.
#define IDR_ACCELERATORS 303
#define ID_ACCEL_F5 32778

// Icon, bitmap and archive.
#define IDI_APP_ICON 273
#define IDB_POPUP_KEY_COLOUR 318 // the login popup's background in its key colour
#define IDR_RESOURCE_ARCHIVE 269
