// The window manager's Windows-shaped interface: windows and classes, messages and queues,
// timers, painting, input state, dialogs, menus, accelerators, hot keys and layered windows.
// Constants are in winuser_constants.h; the common controls (tooltips) in commctrl.h.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/user/winuser_constants.h"
#include "platform/user/icon.h"

#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif

// Only declared here, never defined: it makes HHOOK a pointer type of its own, so another kind of
// handle cannot be passed as a hook without a cast.
struct HHOOK__;
using HHOOK = HHOOK__*;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);
using HOOKPROC = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);

// Has the members of WNDCLASSW in the same order, with cbSize in front and hIconSm at the end.
// style therefore sits at offset 4 here but at 0 in WNDCLASSW, and a pointer to one must not be
// passed as the other.
struct WNDCLASSEXW {
    // By Windows convention the caller sets this to sizeof(WNDCLASSEXW) before the call.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};
using LPWNDCLASSEXW = WNDCLASSEXW*;

// The shorter form for RegisterClassW. It has no size member to check and no way to give a
// separate small icon.
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
using LPWNDCLASSW = WNDCLASSW*;

// Travels through the message loop: GetMessageW or PeekMessageW fills it, then TranslateMessage
// and DispatchMessageW read it through a const pointer.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    // The cursor position in screen coordinates, unlike the client coordinates that most mouse
    // messages pack into lParam.
    POINT pt;
};
using LPMSG = MSG*;

// From hMenu to x the members run in the reverse of CreateWindowExW's parameter order: cy comes
// before cx and y before x. Filling it by position in the usual x, y, width, height order would
// swap the values.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;

// lpcs points at the creation data instead of copying it, so a hook that writes through it changes
// the data its caller holds.
struct CBT_CREATEWNDW {
    CREATESTRUCTW* lpcs;
    HWND hwndInsertAfter;
};

// BeginPaint fills this and EndPaint takes it back, so the same instance has to live for the whole
// paint.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Describes one item to be drawn by its owner. rcItem is in the coordinates of hDC, which may
// cover more than this item, so drawing should stay inside the rectangle.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Works in both directions: the identifying members are input, while itemWidth and itemHeight are
// the handler's answer.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// Passed through a non-const pointer because by Windows convention a query flag makes the call
// write the current tracking state back into it.
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

// Shared with the drawing layer, which declares the same record for AlphaBlend.
#ifndef MORVANE_BLENDFUNCTION_DEFINED
#define MORVANE_BLENDFUNCTION_DEFINED
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    // Scales the whole source: 255 leaves it at full strength, and 128 gives about half (128 /
    // 255).
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
using PBLENDFUNCTION = BLENDFUNCTION*;
#endif

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    // Tells which of the other members count. BringWindowToTop, for one, passes zeros for position
    // and size with SWP_NOMOVE and SWP_NOSIZE, so those zeros do not ask for an empty window at
    // the origin.
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

struct NCCALCSIZE_PARAMS {
    // By Windows convention element 0 carries the proposed window rectangle in and the client
    // rectangle out, so a handler overwrites its own input.
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

// The size members are POINTs too: x is then a width and y a height.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

// By Windows convention larger notification records start with this header, so a handler reads
// code first and only then casts the pointer to the fuller type.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// One padding byte follows fVirt, so key is at offset 2 and the record takes 6 bytes. Tables read
// from raw bytes must allow for that gap.
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;

// Binary dialog templates as laid out in memory (2-byte packing), for CreateDialogIndirectParamW.
// The extended form (DLGTEMPLATEEX, signature 0xFFFF) is accepted as well.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    // In the extended form these four bytes are version 1 and the signature, which read as
    // 0xFFFF0001 on a little-endian machine. The form has to be settled before this is used as a
    // style.
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    // Position and size are in dialog units, which depend on the dialog's font, and not in pixels.
    // MapDialogRect does the conversion.
    short x;
    short y;
    short cx;
    short cy;
};
// With 2-byte packing this is 4 + 4 + 4 * 2 + 2 = 18 bytes; default alignment would round it up to
// 20 and misplace what follows. In a template, variable-length class, title and creation data come
// after each record, so items cannot be indexed as an array.
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// ---- Classes -------------------------------------------------------------------------------
ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc);
ATOM WINAPI RegisterClassW(const WNDCLASSW* wc);
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc);
int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount);

// ---- Windows -------------------------------------------------------------------------------
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Always passes 0 as the extended style; a window that needs one, such as WS_EX_TOPMOST, has to be
// created through CreateWindowExW.
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
BOOL WINAPI DestroyWindow(HWND hwnd);
BOOL WINAPI IsWindow(HWND hwnd);
BOOL WINAPI IsWindowVisible(HWND hwnd);
BOOL WINAPI IsWindowEnabled(HWND hwnd);
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
BOOL WINAPI IsChild(HWND parent, HWND hwnd);
BOOL WINAPI IsZoomed(HWND hwnd);
BOOL WINAPI IsIconic(HWND hwnd);
// By Windows convention this gives the owner for an owned popup, so a non-null result does not
// prove that the window is a child. ApplyZOrder keeps the two links apart as parent and owner.
HWND WINAPI GetParent(HWND hwnd);
HWND WINAPI SetParent(HWND child, HWND newParent);
HWND WINAPI GetAncestor(HWND hwnd, UINT flags);
HWND WINAPI GetWindow(HWND hwnd, UINT relation);
HWND WINAPI GetDesktopWindow();
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND hwnd);
HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName);
// The search starts after childAfter, so passing the previous result back in walks through all
// matches; null starts from the first child.
HWND WINAPI FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
// The callback returns FALSE to end the enumeration early.
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
HWND WINAPI GetLastActivePopup(HWND hwnd);

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text);
// maxCount includes the terminator: a buffer of 6 holds at most 5 characters, and longer text is
// cut.
int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
// Leaves the terminator out, so a buffer for GetWindowTextW needs this value plus 1.
int WINAPI GetWindowTextLengthW(HWND hwnd);
LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
// LONG is 32 bits wide, so on a 64-bit build a pointer or window procedure must go through the
// LongPtr pair or lose its upper half.
LONG WINAPI GetWindowLongW(HWND hwnd, int index);
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value);

// ---- Position, size, visibility ------------------------------------------------------------
BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI ShowWindow(HWND hwnd, int command);
BOOL WINAPI BringWindowToTop(HWND hwnd);
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
// Converts the points in place. A RECT can be passed as two points with a count of 2.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WINAPI WindowFromPoint(POINT point);
// Takes the wanted client rectangle and grows it in place to the window rectangle, so it must not
// be applied twice to the same one.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// ---- Activation, focus, capture ------------------------------------------------------------
HWND WINAPI SetActiveWindow(HWND hwnd);
HWND WINAPI GetActiveWindow();
BOOL WINAPI SetForegroundWindow(HWND hwnd);
HWND WINAPI GetForegroundWindow();
HWND WINAPI SetFocus(HWND hwnd);
HWND WINAPI GetFocus();
HWND WINAPI SetCapture(HWND hwnd);
BOOL WINAPI ReleaseCapture();
HWND WINAPI GetCapture();

// ---- Messages ------------------------------------------------------------------------------
LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The return value only tells whether the call completed in time; the window procedure's own
// answer arrives through result.
LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                                   DWORD_PTR* result);
// Returns before the message is handled, so anything wParam or lParam points to must outlive the
// caller's stack frame.
BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
// Despite the BOOL type there are three outcomes by Windows convention: 0 for WM_QUIT, -1 for an
// error and other values for a message. A loop that only tests for non-zero keeps running on an
// error.
BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageW(const MSG* msg);
BOOL WINAPI WaitMessage();
LONG WINAPI GetMessageTime();
// For a key typed into an embedded native view: the backend's token of the held native event.
LPARAM WINAPI GetMessageExtraInfo();
// Packs x into the low word and y into the high word, both signed: x = -5 is stored as 0xFFFB, so
// each half must be sign-extended when read.
DWORD WINAPI GetMessagePos();
LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT WINAPI RegisterWindowMessageW(LPCWSTR name);

// Which messages a window takes from the user's other processes. None at first: a message from
// another process reaches a window only once the window has allowed it here, so no peer can
// drive a window procedure that was never meant to serve one. Only messages whose parameters are
// plain numbers can be allowed (a pointer of another process means nothing here); the window
// must be one of the calling process's. MSGFLT_RESET forgets every allowed message.
#define MSGFLT_RESET 0
#define MSGFLT_ALLOW 1
#define MSGFLT_DISALLOW 2
#define MSGFLTINFO_NONE 0
#define MSGFLTINFO_ALREADYALLOWED_FORWND 1
#define MSGFLTINFO_ALREADYDISALLOWED_FORWND 2
// The caller sets cbSize; ExtStatus is the output and takes one of the MSGFLTINFO values above.
struct CHANGEFILTERSTRUCT {
    DWORD cbSize;
    DWORD ExtStatus;
};
using PCHANGEFILTERSTRUCT = CHANGEFILTERSTRUCT*;
BOOL WINAPI ChangeWindowMessageFilterEx(HWND hwnd, UINT message, DWORD action, PCHANGEFILTERSTRUCT changeFilterStruct);

HHOOK WINAPI SetWindowsHookExW(int hookId, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
// A hook procedure calls this to hand the event on; without it, hooks later in the chain do not
// see the event.
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---- Timers --------------------------------------------------------------------------------
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);

// ---- Painting ------------------------------------------------------------------------------
BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect);
BOOL WINAPI UpdateWindow(HWND hwnd);
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC WINAPI GetDC(HWND hwnd);
HDC WINAPI GetWindowDC(HWND hwnd);
// Pairs with GetDC and GetWindowDC. A DC from BeginPaint is given back through EndPaint instead.
int WINAPI ReleaseDC(HWND hwnd, HDC dc);
DWORD WINAPI GetSysColor(int index);
HBRUSH WINAPI GetSysColorBrush(int index);

// ---- Mouse and keyboard state --------------------------------------------------------------
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track);
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
BOOL WINAPI GetCursorPos(LPPOINT point);
// The high bit means the key is down, so the SHORT result is negative then; the low bit is the
// toggle state of keys such as Caps Lock.
SHORT WINAPI GetKeyState(int virtualKey);
SHORT WINAPI GetAsyncKeyState(int virtualKey);
BOOL WINAPI RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey);
BOOL WINAPI UnregisterHotKey(HWND hwnd, int id);

// ---- Dialogs -------------------------------------------------------------------------------
HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                       LPARAM param);
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                       DLGPROC proc, LPARAM param);
// result becomes the return value of DialogBoxIndirectParamW for a modal dialog.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
// TRUE means the message has been dealt with, so the loop must not translate or dispatch it again.
BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg);
LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// ---- Menus ---------------------------------------------------------------------------------
HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name);
HMENU WINAPI CreateMenu();
HMENU WINAPI CreatePopupMenu();
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int position);
// idNewItem is pointer-sized because it holds the submenu's handle, not a command id, when the
// flags include MF_POPUP.
BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR text);
UINT WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void* params);

// ---- Accelerators --------------------------------------------------------------------------
HACCEL WINAPI LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
HACCEL WINAPI CreateAcceleratorTableW(LPACCEL entries, int count);
BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
// A non-zero result means the key became a command, so the loop skips TranslateMessage and
// DispatchMessageW for it.
int WINAPI TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);

// ---- Layered windows -----------------------------------------------------------------------
BOOL WINAPI SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL WINAPI GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL WINAPI UpdateLayeredWindow(HWND hwnd, HDC dstDC, POINT* dstPoint, SIZE* size, HDC srcDC, POINT* srcPoint,
                                COLORREF key, BLENDFUNCTION* blend, DWORD flags);

// ---- System --------------------------------------------------------------------------------
int WINAPI GetSystemMetrics(int index);
BOOL WINAPI SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
BOOL WINAPI MessageBeep(UINT type);

// Rectangle helpers
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI CopyRect(LPRECT dst, const RECT* src);
BOOL WINAPI IsRectEmpty(const RECT* rect);
// The right and bottom edges are outside: a rectangle from 0,0 to 10,10 contains 9,9 but not
// 10,10.
BOOL WINAPI PtInRect(const RECT* rect, POINT point);
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
// Moves every edge, so a width of 10 with dx = 2 becomes 14; negative values shrink the rectangle.
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL WINAPI EqualRect(const RECT* a, const RECT* b);
