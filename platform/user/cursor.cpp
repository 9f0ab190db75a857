// Standard cursors: a cursor handle is the resource number of the system cursor, and setting
// one tells the backend which shape to show over the window under the pointer.
#include "platform/core/errors.h"
#include "platform/user/window_internals.h"

namespace {

// Kept per thread, so SetCursor returns the cursor last set on the calling thread; null means no
// cursor is shown.
thread_local HCURSOR t_cursor = nullptr;

// Null is a valid cursor and maps to None. For an unknown number the result is false and shape
// stays unset, so callers must test the result before reading it.
bool ShapeOf(HCURSOR cursor, NativeCursor& shape)
{
    if (!cursor) {
        shape = NativeCursor::None;
        return true;
    }
    switch (reinterpret_cast<ULONG_PTR>(cursor)) {
    case 32512: shape = NativeCursor::Arrow; return true;
    case 32513: shape = NativeCursor::IBeam; return true;
    case 32514: shape = NativeCursor::Wait; return true;
    case 32515: shape = NativeCursor::Cross; return true;
    case 32516: shape = NativeCursor::UpArrow; return true;
    case 32642: shape = NativeCursor::SizeNWSE; return true;
    case 32643: shape = NativeCursor::SizeNESW; return true;
    case 32644: shape = NativeCursor::SizeWE; return true;
    case 32645: shape = NativeCursor::SizeNS; return true;
    case 32646: shape = NativeCursor::SizeAll; return true;
    case 32648: shape = NativeCursor::No; return true;
    case 32649: shape = NativeCursor::Hand; return true;
    case 32650: shape = NativeCursor::AppStarting; return true;
    case 32651: shape = NativeCursor::Help; return true;
    default: return false;
    }
}

}  // namespace

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    NativeCursor shape;
    HCURSOR cursor = reinterpret_cast<HCURSOR>(reinterpret_cast<ULONG_PTR>(name));
    // Only a null instance with an integer name from the table succeeds. The handle is that number
    // itself, so 32512 comes back as handle 32512 and there is nothing to free.
    if (!instance && IS_INTRESOURCE(name) && name && ShapeOf(cursor, shape))
        return cursor;
    // Cursor resources of the program are not part of this platform's resources.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    HCURSOR old = t_cursor;
    NativeCursor shape;
    // An unknown handle leaves both the stored cursor and the shape on screen as they were.
    if (!ShapeOf(cursor, shape))
        return old;
    t_cursor = cursor;
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    // The window under the mouse decides where the shape goes; the capture window stands in when
    // there is none. The shape is set on the root, provided that has a native window.
    Window* under = LookupWindow(thread->mouseWindow);
    if (!under)
        under = LookupWindow(thread->capture);
    Window* root = under ? RootOf(under) : nullptr;
    if (root && root->nativeCreated)
        if (WindowBackend* backend = GetWindowBackend())
            backend->SetNativeCursor(root->handle, shape);
    return old;
}
