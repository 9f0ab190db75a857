// What a window carries besides its place in the tree: its text, its longs (styles, window
// procedure, user data, dialog data) and its named properties.
#include "platform/core/errors.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <cstring>

// Reads and changes what a Window record stores, looking the handle up under WmLock for each
// access. Setting text goes through the window's procedure, as does reading it on the window's own
// thread; other threads read the stored text directly. Style changes run in two locked steps with
// a message before and after, while the other longs are swapped under one lock. The 32-bit calls
// forward to the pointer-sized ones.
BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd))
        return FALSE;
    return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    // Set first, so that the early returns below leave an empty string in the buffer.
    buffer[0] = 0;
    DWORD owner = GetWindowThreadProcessId(hwnd, nullptr);
    if (!owner)
        return 0;
    if (owner == CurrentThreadId())
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                             reinterpret_cast<LPARAM>(buffer)));
    // Another thread's window: its stored text, without waiting for that thread.
    WmGuard guard(WmLock());
    // The window may have gone between the thread query and taking the lock, so the handle is
    // looked up afresh.
    Window* w = LookupWindow(hwnd);
    if (!w)
        return 0;
    // One place is kept for the terminator: with maxCount 5 and a text of 8 characters, n is 4 and
    // buffer[4] takes the null.
    int n = std::min(static_cast<int>(w->text.size()), maxCount - 1);
    w->text.copy(buffer, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

int WINAPI GetWindowTextLengthW(HWND hwnd)
{
    DWORD owner = GetWindowThreadProcessId(hwnd, nullptr);
    if (!owner)
        return 0;
    // On its own thread the window's procedure answers, so a class that handles WM_GETTEXTLENGTH
    // itself decides the length.
    if (owner == CurrentThreadId())
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w ? static_cast<int>(w->text.size()) : 0;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // One index serves both relations: a child reports its parent, a top-level window its owner.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default:
        // Other indexes are byte offsets into the extra bytes, and the whole value must fit: with
        // 16 extra bytes and an 8-byte LONG_PTR, offset 8 passes and 9 fails.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            LONG_PTR value;
            memcpy(&value, w->extra.data() + index, sizeof value);
            return value;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    LONG_PTR old;
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{};
        {
            // The lock is held only for this block, because the message that follows runs the
            // window's procedure.
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
            ss.styleNew = static_cast<DWORD>(value);
        }
        // The procedure may edit ss.styleNew through the pointer; what is stored below comes from
        // ss, not from value.
        SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        {
            WmGuard guard(WmLock());
            // The handler may have destroyed the window, so the earlier pointer can't be reused.
            Window* w = LookupWindow(hwnd);
            if (!w)
                return 0;
            if (index == GWL_STYLE) {
                w->style = ss.styleNew;
            } else {
                w->exStyle = ss.styleNew;
                // Taking WS_EX_LAYERED away also drops the layering settings, and the backend is
                // told if a native window exists.
                if (!(ss.styleNew & WS_EX_LAYERED) && w->layering.mode != NativeLayering::Mode::Opaque) {
                    w->layering = NativeLayering{};
                    w->layeredAttributesSet = false;
                    if (w->nativeCreated)
                        if (WindowBackend* backend = GetWindowBackend())
                            backend->SetNativeWindowLayering(hwnd, w->layering);
                }
            }
        }
        SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG_PTR>(ss.styleOld);
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        // Subclassing rests on this swap: the caller keeps the returned procedure to pass messages
        // on to.
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    case GWLP_ID:
        old = static_cast<LONG_PTR>(w->id);
        w->id = static_cast<UINT_PTR>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // Only an owner can be changed here; a new w->parent alone would leave hwnd in its old
        // parent's children list.
        if (w->parent)
            return 0;
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = reinterpret_cast<HWND>(value);
        if (w->nativeCreated)
            if (WindowBackend* backend = GetWindowBackend())
                backend->SetNativeWindowOwner(hwnd, w->owner);
        return old;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            memcpy(&old, w->extra.data() + index, sizeof old);
            memcpy(w->extra.data() + index, &value, sizeof value);
            return old;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG WINAPI GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

// WS_POPUP, 0x80000000, is negative as a LONG but reaches the wide call as 0x80000000 with the
// upper half clear; for other indexes -1 stays -1.
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value)
{
    // Styles are bit sets: they widen without sign extension.
    LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                                   : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, wide));
}
