// Message maps: each window class lists the messages and commands it handles with the ON_ macros
// between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP. Every entry carries a small thunk that unpacks
// wParam/lParam into the handler's typed arguments (the class library's handler signatures, such
// as `LRESULT OnNcHitTest(CPoint)` or `HBRUSH OnCtlColor(CDC*, CWnd*, UINT)`) and packs the result.
// A class's map chains to its base class's map; the first matching entry wins.
//
// The macros expand inside the class's own GetThisMessageMap, so handlers may be protected.
// Command handlers are named as member pointers: ON_BN_CLICKED(IDOK, &CMyDlg::OnOK).
#pragma once

#include "platform/user/winuser.h"

class CCmdTarget;
class CDC;

// The device-context object of a handle that arrives with a message (valid during the handler).
CDC* AfxDCFromHandle(HDC hDC);

// One message as an entry's thunk receives it.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;        // the command id, for command entries
    LRESULT result;  // what the window procedure answers
};

// Calls the handler. Returns FALSE when the handler declined the message (a reflected colour
// request answered with no brush), so that processing goes on as if no entry had matched.
using AFX_PMSG = BOOL (*)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;                    // window message, or WM_COMMAND for command entries
    UINT nCode;                       // notification code of command entries (CN_COMMAND: 0)
    UINT nID;                         // first command id of command entries
    UINT nLastID;                     // last command id (ranges)
    const UINT* pnRegisteredMessage;  // ON_REGISTERED_MESSAGE: the variable holding the message
    AFX_PMSG pfn;                     // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Notification code of menu and accelerator commands.
#define CN_COMMAND 0
// Messages reflected from a parent back to the control that caused them.
#define WM_REFLECT_BASE 0xBC00
// Sent by the modal loops while the queue is empty; wParam MSGF_DIALOGBOX, lParam the idle count.
#define WM_KICKIDLE 0x036A
#define MSGF_DIALOGBOX 0
// nCtlColor of the colour requests: the message minus WM_CTLCOLORMSGBOX.
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif
// Marker of ON_REGISTERED_MESSAGE entries.
#define AFX_REGISTERED_MESSAGE 0xC000

// What a reflected WM_CTLCOLOR* carries to the control (lParam of WM_REFLECT_BASE + WM_CTLCOLOR).
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;  // CTLCOLOR_BTN, CTLCOLOR_DLG, ...
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY afxMessageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
        {0, 0, 0, 0, nullptr, nullptr}};                                                           \
        static const AFX_MSGMAP afxMessageMap = {&TheBaseClass::GetThisMessageMap, &afxMessageEntries[0]}; \
        return &afxMessageMap;                                                                     \
    }

// An entry whose thunk runs `body` with `afxThis` (the object as ThisClass) and `afxCall`.
#define AFX_MSG_ENTRY(message, code, id, lastId, registered, ...)                                        \
    {message, code, id, lastId, registered,                                                              \
     [](CCmdTarget* afxTarget, [[maybe_unused]] AFX_MSGCALL& afxCall) -> BOOL {                          \
         [[maybe_unused]] ThisClass* afxThis = static_cast<ThisClass*>(afxTarget);                      \
         __VA_ARGS__;                                                                                    \
         return TRUE;                                                                                    \
     }},

#define AFX_WM_ENTRY(message, ...) AFX_MSG_ENTRY(message, 0, 0, 0, nullptr, __VA_ARGS__)

#define AFX_LPARAM_POINT CPoint(afxCall.lParam)
#define AFX_WPARAM_DC AfxDCFromHandle(reinterpret_cast<HDC>(afxCall.wParam))
#define AFX_WND(value) CWnd::FromHandle(reinterpret_cast<HWND>(value))

// ---- Window messages -------------------------------------------------------------------------
#define ON_WM_CREATE() \
    AFX_WM_ENTRY(WM_CREATE, afxCall.result = afxThis->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(afxCall.lParam)))
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, afxThis->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, afxThis->OnNcDestroy())
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, afxThis->OnClose())
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, afxThis->OnPaint())
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, afxCall.result = afxThis->OnEraseBkgnd(AFX_WPARAM_DC))
#define ON_WM_SIZE()                                                                                       \
    AFX_WM_ENTRY(WM_SIZE, afxThis->OnSize(static_cast<UINT>(afxCall.wParam), LOWORD(afxCall.lParam),       \
                                          HIWORD(afxCall.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, afxThis->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(afxCall.lParam)))
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, afxThis->OnTimer(static_cast<UINT_PTR>(afxCall.wParam)))
#define ON_WM_SYSCOMMAND() \
    AFX_WM_ENTRY(WM_SYSCOMMAND, afxThis->OnSysCommand(static_cast<UINT>(afxCall.wParam), afxCall.lParam))
#define ON_WM_ACTIVATE()                                                                                  \
    AFX_WM_ENTRY(WM_ACTIVATE, afxThis->OnActivate(LOWORD(afxCall.wParam), AFX_WND(afxCall.lParam),        \
                                                  static_cast<BOOL>(HIWORD(afxCall.wParam))))
#define ON_WM_MOUSEACTIVATE()                                                                             \
    AFX_WM_ENTRY(WM_MOUSEACTIVATE, afxCall.result = afxThis->OnMouseActivate(AFX_WND(afxCall.wParam),    \
                                                                             LOWORD(afxCall.lParam),     \
                                                                             HIWORD(afxCall.lParam)))
#define ON_WM_HOTKEY()                                                                                    \
    AFX_WM_ENTRY(WM_HOTKEY, afxThis->OnHotKey(static_cast<UINT>(afxCall.wParam), LOWORD(afxCall.lParam), \
                                              HIWORD(afxCall.lParam)))
#define ON_WM_SETCURSOR()                                                                                 \
    AFX_WM_ENTRY(WM_SETCURSOR, afxCall.result = afxThis->OnSetCursor(AFX_WND(afxCall.wParam),             \
                                                                     LOWORD(afxCall.lParam),              \
                                                                     HIWORD(afxCall.lParam)))
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, afxCall.result = afxThis->OnNcHitTest(AFX_LPARAM_POINT))
#define ON_WM_CONTEXTMENU() \
    AFX_WM_ENTRY(WM_CONTEXTMENU, afxThis->OnContextMenu(AFX_WND(afxCall.wParam), AFX_LPARAM_POINT))
#define ON_WM_KEYDOWN()                                                                                   \
    AFX_WM_ENTRY(WM_KEYDOWN, afxThis->OnKeyDown(static_cast<UINT>(afxCall.wParam), LOWORD(afxCall.lParam), \
                                                HIWORD(afxCall.lParam)))

// Mouse messages: (UINT nFlags, CPoint point) in client coordinates.
#define AFX_MOUSE_ENTRY(message, handler) \
    AFX_WM_ENTRY(message, afxThis->handler(static_cast<UINT>(afxCall.wParam), AFX_LPARAM_POINT))
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEHOVER() AFX_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, afxThis->OnMouseLeave())

// Colour requests: one entry serves every WM_CTLCOLOR* message; nCtlColor tells which.
#define ON_WM_CTLCOLOR()                                                                                  \
    AFX_WM_ENTRY(WM_CTLCOLOR,                                                                             \
                 afxCall.result = reinterpret_cast<LRESULT>(afxThis->OnCtlColor(                          \
                     AFX_WPARAM_DC, AFX_WND(afxCall.lParam), afxCall.message - WM_CTLCOLORMSGBOX)))
#define ON_WM_DRAWITEM()                                                                                  \
    AFX_WM_ENTRY(WM_DRAWITEM, afxThis->OnDrawItem(static_cast<int>(afxCall.wParam),                       \
                                                  reinterpret_cast<LPDRAWITEMSTRUCT>(afxCall.lParam)))

// ---- Reflected messages, handled by the control that caused them ------------------------------
// A colour request the control answers with no brush goes back to the parent's own handling.
#define ON_WM_CTLCOLOR_REFLECT()                                                                          \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR,                                                           \
                 const AFX_CTLCOLOR* afxCtl = reinterpret_cast<const AFX_CTLCOLOR*>(afxCall.lParam);      \
                 HBRUSH afxBrush = afxThis->CtlColor(AfxDCFromHandle(afxCtl->hDC), afxCtl->nCtlType);     \
                 if (afxBrush == nullptr) return FALSE;                                                   \
                 afxCall.result = reinterpret_cast<LRESULT>(afxBrush))
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, afxThis->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(afxCall.lParam)))
#define ON_CONTROL_REFLECT(code, memberFxn) \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, nullptr, (afxThis->*(memberFxn))())

// ---- Commands and user messages ---------------------------------------------------------------
#define ON_COMMAND(id, memberFxn) \
    AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, (afxThis->*(memberFxn))())
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                  \
    AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
                  (afxThis->*(memberFxn))(afxCall.nID))
#define ON_CONTROL(code, id, memberFxn)                                                                \
    AFX_MSG_ENTRY(WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
                  (afxThis->*(memberFxn))())
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_MESSAGE(message, memberFxn) \
    AFX_WM_ENTRY(message, afxCall.result = (afxThis->*(memberFxn))(afxCall.wParam, afxCall.lParam))
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                      \
    AFX_MSG_ENTRY(AFX_REGISTERED_MESSAGE, 0, 0, 0, &(nMessageVariable),                         \
                  afxCall.result = (afxThis->*(memberFxn))(afxCall.wParam, afxCall.lParam))
