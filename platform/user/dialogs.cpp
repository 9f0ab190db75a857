// The dialog manager: dialogs from templates, the default dialog procedure, modal loops and
// keyboard navigation (Enter, Escape, Tab).
#include "platform/core/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/window_internals.h"

#include <cmath>

namespace {

// Attaches a fresh DialogState the first time it is asked about a live window, so merely calling
// it makes that window a dialog in the eyes of IsDialog. The window owns the state, and the lock
// is released on return: ask again, rather than keep the pointer, after a call that may destroy
// the window.
DialogState* StateOf(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    if (!w->dialog)
        w->dialog = std::make_unique<DialogState>();
    return w->dialog.get();
}

// Looks without creating, unlike StateOf, so a plain window stays one and MapDialogRect can refuse
// it.
bool IsDialog(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w && w->dialog;
}

// Messages whose dialog-procedure result is the message result itself (not DWLP_MSGRESULT).
bool ReturnsDirectly(UINT message)
{
    return IsCtlColorMessage(message) || message == WM_INITDIALOG;
}

bool IsTabStop(HWND hwnd)
{
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Looks at direct children only; controls nested inside a child dialog are not entered.
HWND FirstTabStop(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsTabStop(child))
            return child;
    return nullptr;
}

void FocusControl(HWND dialog, HWND control)
{
    if (!control)
        return;
    // SetFocus can run window procedures that destroy the dialog, so its state is looked up only
    // afterwards.
    SetFocus(control);
    if (DialogState* ds = StateOf(dialog))
        ds->savedFocus = control;
}

void RestoreFocus(HWND dialog)
{
    DialogState* ds = StateOf(dialog);
    // savedFocus is a bare handle: the control may have been destroyed or moved to another parent
    // since it was stored.
    HWND focus = ds && IsWindow(ds->savedFocus) && IsChild(dialog, ds->savedFocus) ? ds->savedFocus : nullptr;
    // A saved control that has meanwhile been hidden or disabled gives way to the first usable tab
    // stop; with none at all, the dialog itself takes the focus.
    if (!focus || !IsTabStop(focus))
        focus = FirstTabStop(dialog);
    if (focus)
        FocusControl(dialog, focus);
    else
        SetFocus(dialog);
}

LRESULT DefDialogHandling(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The dialog is asked through SendMessageW, so its own procedure can choose the background
        // brush before the system default is used.
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        if (!brush)
            brush = reinterpret_cast<HBRUSH>(DefWindowProcW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        RECT client{};
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // A nonzero high word means the window is minimized, and the focus is then left alone.
            if (!HIWORD(wParam))
                RestoreFocus(hwnd);
        } else if (DialogState* ds = StateOf(hwnd)) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                ds->savedFocus = focus;
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(hwnd);
        return 0;
    case DM_SETDEFID:
        if (DialogState* ds = StateOf(hwnd))
            ds->defaultId = static_cast<UINT>(wParam);
        return TRUE;
    case DM_GETDEFID:
        // The id travels in the low word and the DC_HASDEFID marker in the high word, which is
        // what IsDialogMessageW tests. Id 0 counts as no default.
        if (DialogState* ds = StateOf(hwnd))
            if (ds->defaultId)
                return MAKELONG(ds->defaultId, DC_HASDEFID);
        return 0;
    case WM_NEXTDLGCTL:
        // lParam decides what wParam means: nonzero, it is the handle of the control to focus;
        // zero, it is a direction, where a nonzero value steps backwards.
        if (lParam)
            FocusControl(hwnd, reinterpret_cast<HWND>(wParam));
        else
            FocusControl(hwnd, GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0));
        return 0;
    case WM_CLOSE: {
        // A dialog closes through its cancel command; a disabled cancel button keeps it open.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        // With no cancel button the command is still posted, with a null control handle. Posting
        // lets WM_CLOSE return before the dialog procedure acts on it.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_GETFONT:
        if (DialogState* ds = StateOf(hwnd))
            return reinterpret_cast<LRESULT>(ds->font);
        return 0;
    case WM_NCDESTROY: {
        DialogState* ds = StateOf(hwnd);
        // Only a font made by CreateDialogFromData is deleted. Clearing the field keeps a later
        // WM_GETFONT from handing out a dead handle.
        if (ds && ds->ownsFont && ds->font) {
            DeleteObject(ds->font);
            ds->font = nullptr;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Base units of a dialog font: average character width and height in pixels at 96 dpi.
void BaseUnitsFor(const DialogTemplateData& data, int& baseX, int& baseY)
{
    if (!(data.style & DS_SETFONT) || !data.fontPointSize) {
        baseX = 8;
        baseY = 16;
        return;
    }
    // Rounded to the nearest pixel: 8 points give 6 by 13, and 9 points (6.75 and 14.625) give 7
    // by 15.
    baseX = static_cast<int>(std::lround(data.fontPointSize * 0.75));
    baseY = static_cast<int>(std::lround(data.fontPointSize * 1.625));
}

}  // namespace

LRESULT WINAPI DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    if (proc) {
        // Cleared before each call, so a procedure that returns nonzero without setting a result
        // yields 0 and not the value left by an earlier message.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hwnd, message, wParam, lParam);
        // The procedure may have destroyed its own window; neither the stored result nor the
        // default handling can be used then.
        if (!IsWindow(hwnd))
            return 0;
        if (handled)
            return ReturnsDirectly(message) ? handled : GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    }
    if (message == WM_INITDIALOG)
        return TRUE;
    return DefDialogHandling(hwnd, message, wParam, lParam);
}

HWND CreateDialogFromData(HINSTANCE instance, const DialogTemplateData& data, HWND parent, DLGPROC proc, LPARAM param)
{
    int baseX, baseY;
    BaseUnitsFor(data, baseX, baseY);
    DWORD style = data.style;
    DWORD exStyle = data.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    // DS_CONTROL makes the dialog a page inside another one: it loses its frame styles, becomes a
    // child, and is marked as a container of controls.
    if (style & DS_CONTROL) {
        style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    // The template gives the client area in dialog units; the frame is added next. With base units
    // 6 by 13, a size of 200 by 100 becomes 300 by 162 pixels, fractions dropped.
    RECT rect{0, 0, data.cx * baseX / 4, data.cy * baseY / 8};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    POINT pos{data.x * baseX / 4, data.y * baseY / 8};
    // Template positions are relative to the parent's client area, while a top-level window needs
    // screen coordinates. For a child the next step converts back, so only a DS_ABSALIGN position
    // really changes there.
    if (parent && !(style & DS_ABSALIGN))
        ClientToScreen(parent, &pos);
    if (style & WS_CHILD)
        ScreenToClient(parent, &pos);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (style & DS_CENTER) {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        pos = POINT{work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2};
    }
    // Created hidden whatever the template says, so that the controls, the font and WM_INITDIALOG
    // are done before anything shows.
    HWND hwnd = CreateWindowExW(exStyle, L"#32770", data.caption.c_str(), style & ~WS_VISIBLE, pos.x, pos.y, width,
                                height, parent, nullptr, instance, nullptr);
    if (!hwnd)
        return nullptr;
    DialogState* ds = StateOf(hwnd);
    ds->baseX = baseX;
    ds->baseY = baseY;
    // Set only after CreateWindowExW has returned, so the dialog procedure does not see the
    // messages sent during creation.
    SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if ((data.style & DS_SETFONT) && !data.fontName.empty()) {
        // Points become pixels at 96 dpi, so 9 points give -12; the negative sign asks for
        // character height rather than cell height.
        ds->font = CreateFontW(-(data.fontPointSize * 96 / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, 0, 0, 0, 0, data.fontName.c_str());
        ds->ownsFont = ds->font != nullptr;
    }
    for (const auto& control : data.controls) {
        HWND child = CreateWindowExW(control.exStyle | WS_EX_NOPARENTNOTIFY, control.className.c_str(),
                                     control.text.c_str(), control.style | WS_CHILD, control.x * baseX / 4,
                                     control.y * baseY / 8, control.cx * baseX / 4, control.cy * baseY / 8, hwnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(control.id)), instance, nullptr);
        if (!child)
            continue;  // a control of a class this platform lacks is left out
        if (ds->font)
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(ds->font), FALSE);
        // The button type is a number within the masked bits, not a flag, and the same bits mean
        // other things in other classes, hence both tests. If several default buttons are listed,
        // the last one wins.
        if ((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && control.className == L"Button")
            ds->defaultId = control.id;
    }
    HWND first = FirstTabStop(hwnd);
    ds->savedFocus = first;
    LRESULT setFocus = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // WM_INITDIALOG may destroy the dialog, which also frees the state behind ds; from here on the
    // state is looked up afresh.
    if (!IsWindow(hwnd))
        return nullptr;
    if (!setFocus)
        if (DialogState* state = StateOf(hwnd))
            state->savedFocus = GetFocus() && IsChild(hwnd, GetFocus()) ? GetFocus() : state->savedFocus;
    // A dialog that called EndDialog during WM_INITDIALOG is never shown.
    if ((data.style & WS_VISIBLE) && !(StateOf(hwnd)->ended)) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        if (setFocus && IsWindowVisible(hwnd) && first && IsWindow(first))
            FocusControl(hwnd, first);
    }
    return hwnd;
}

INT_PTR RunModalDialog(HWND dialog, HWND owner)
{
    bool disabledOwner = false;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    {
        WmGuard guard(WmLock());
        if (Window* w = LookupWindow(dialog))
            if (w->dialog)
                w->dialog->modal = true;
    }
    DialogState* ds = StateOf(dialog);
    // A dialog already ended during WM_INITDIALOG skips both the showing and the loop, but its
    // result is still returned below.
    if (ds && !ds->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    MSG msg;
    // The state is fetched anew on each pass, because the message just dispatched may have
    // destroyed the dialog.
    while (IsWindow(dialog) && (ds = StateOf(dialog)) && !ds->ended) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
            break;
        }
        // A TRUE return means the message has already been dispatched or consumed; dispatching it
        // here as well would deliver it twice.
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Stays -1 when the window is gone by the time the loop ends. After a quit message the state
    // still exists and gives its result, 0 unless EndDialog set another.
    INT_PTR result = -1;
    if ((ds = StateOf(dialog)))
        result = ds->result;
    // Needed for exits that bypass EndDialog, such as a quit message or a direct DestroyWindow. It
    // comes before the dialog is destroyed so that activation can return to the owner.
    if (disabledOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                       LPARAM param)
{
    DialogTemplateData data;
    if (!ParseBinaryDialogTemplate(dialogTemplate, data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateDialogFromData(instance, data, parent, proc, param);
}

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    DialogTemplateData data;
    if (!LoadDialogTemplateData(instance, templateName, data))
        return nullptr;
    return CreateDialogFromData(instance, data, parent, proc, param);
}

namespace {
// Climbs from a child control to its top-level window, since it is that whole window which must be
// disabled.
HWND ModalOwner(HWND parent) { return parent ? GetAncestor(parent, GA_ROOT) : nullptr; }
}  // namespace

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                       LPARAM param)
{
    DialogTemplateData data;
    if (!ParseBinaryDialogTemplate(dialogTemplate, data))
        return -1;
    // Keeps CreateDialogFromData from showing the dialog; RunModalDialog does so once the owner is
    // disabled.
    data.style &= ~WS_VISIBLE;
    HWND owner = ModalOwner(parent);
    HWND dialog = CreateDialogFromData(instance, data, owner, proc, param);
    return dialog ? RunModalDialog(dialog, owner) : -1;
}

// Only marks and hides the dialog. The modal loop sees the mark, and RunModalDialog then destroys
// the window, so the caller may still use the handle while its message is being handled.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    if (!IsWindow(dialog))
        return FALSE;
    DialogState* ds = StateOf(dialog);
    if (!ds)
        return FALSE;
    bool first = !ds->ended;
    ds->result = result;
    ds->ended = true;
    if (!first)
        return TRUE;  // a second call only changes the result
    // The owner comes back before the dialog goes, so activation returns to it.
    HWND owner = GetWindow(dialog, GW_OWNER);
    // During WM_INITDIALOG modal is not yet set and the owner has not been disabled by
    // RunModalDialog, so there is nothing to undo.
    if (ds->modal && owner)
        EnableWindow(owner, TRUE);
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
    return TRUE;
}

BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg)
{
    // Messages without a window belong to no dialog and go back to the caller undispatched.
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        // A control that asks for all keys gets Tab, Escape and Enter as ordinary input.
        if (!(code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS))) {
            switch (msg->wParam) {
            case VK_TAB:
                if (!(code & DLGC_WANTTAB)) {
                    bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                    HWND next = GetNextDlgTabItem(dialog, GetFocus(), back);
                    if (next)
                        FocusControl(dialog, next);
                    // Tab is consumed even when there is nowhere to go. Returning before
                    // TranslateMessage also means no character message follows the key.
                    return TRUE;
                }
                break;
            case VK_ESCAPE:
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            case VK_RETURN: {
                HWND focus = GetFocus();
                // A focused push button that reports itself as the default takes Enter ahead of
                // the dialog's stored default id.
                if (focus && IsChild(dialog, focus) && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
                    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(focus));
                    return TRUE;
                }
                LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
                if (HIWORD(def) == DC_HASDEFID) {
                    HWND button = GetDlgItem(dialog, LOWORD(def));
                    // A disabled default button swallows Enter: no command is sent, and IDOK is
                    // not tried instead.
                    if (!button || IsWindowEnabled(button))
                        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(button));
                } else {
                    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                }
                return TRUE;
            }
            default:
                break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect || !IsDialog(dialog))
        return FALSE;
    DialogState* ds = StateOf(dialog);
    // Multiplying before dividing keeps the fraction: 50 units at base 7 give 87 pixels, where 7 /
    // 4 taken first would give 50.
    rect->left = rect->left * ds->baseX / 4;
    rect->right = rect->right * ds->baseX / 4;
    rect->top = rect->top * ds->baseY / 8;
    rect->bottom = rect->bottom * ds->baseY / 8;
    return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> items;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        items.push_back(child);
    if (items.empty())
        return nullptr;
    // Starting at the last child makes a forward search from no control, or from one that is not a
    // direct child, begin with the first.
    size_t start = items.size() - 1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == control)
            start = i;
    // Stepping back from index 0 wraps round, so a backward search from no control begins with the
    // last child.
    if (!control && previous)
        start = 0;
    for (size_t step = 1; step <= items.size(); ++step) {
        // With four children and start 1, forward tries 2, 3, 0, 1 and backward 0, 3, 2, 1, so the
        // starting control comes last. Adding the size before subtracting keeps the unsigned index
        // from wrapping below zero.
        size_t i = previous ? (start + items.size() - step % items.size()) % items.size() : (start + step) % items.size();
        if (IsTabStop(items[i]))
            return items[i];
    }
    // With no tab stop among the children the caller gets its own control back, possibly null,
    // which FocusControl ignores.
    return control;
}
