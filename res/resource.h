// Named ids of the client's resources. The resource script (morvane.res.txt, through its SYMBOLS
// statement) and the client's code both use these names, so each number is written once, here.
#pragma once

// The string table. Ids the table leaves out on purpose read as empty texts, which the client
// expects: IDS_FIRST_START_REPORT, IDS_DESKTOP_LINK_NAME, IDS_SHORTCUT_SUFFIX.
#define IDS_GAME_TITLE 102        // "Morvane": shortcut names, start-menu subfolder, DisplayName
#define IDS_PLATFORM_FOLDER 105   // the platform's start-menu folder
#define IDS_FIRST_START_REPORT 106
#define IDS_CLIENT_TITLE 107      // window and tray texts, the exit question
#define IDS_UNINSTALL_LINK 109    // base name of the uninstall shortcut
#define IDS_LOGIN_PAGE 114        // the login popup's page
#define IDS_CLEANING_TEXT 116     // the overlay's notice during a cache cleaning
#define IDS_GAME_KEY 117          // "morvane"
#define IDS_TEMP_EXECUTABLE 118   // a downloaded client in the cache folder
#define IDS_UNINSTALLER_COPY 120  // the uninstaller's copy, below the application-data folder
#define IDS_PLATFORM_NAME 124     // registry key prefix and folder prefix
#define IDS_PUBLISHER 125         // Publisher; first part of the desktop shortcut name
#define IDS_DESKTOP_LINK_NAME 127
#define IDS_UPDATE_HOST 191       // base address of the update-state server
#define IDS_VERSION_QUERY 192     // the version query's path and parameters
#define IDS_SETTINGS_FILE 197     // the settings file, relative to the client directory
#define IDS_SHORTCUT_SUFFIX 500
#define IDS_UNINSTALL_ENTRY 32779 // the uninstall registry key and the profile section
#define IDS_DESKTOP_SHORTCUT 32781 // "1": the desktop shortcut is wanted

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
