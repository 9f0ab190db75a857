/*
 * Records a native view on a child window and passes it to the backend under the lock, then
 * updates native views; windows without a parent are refused.
 */
#include "platform/core/errors.h"
#include "platform/user/window_internals.h"

BOOL SetWindowNativeView(HWND child, void* view)
{
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(child);
        if (!w || !w->parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        w->nativeView = view;
        if (WindowBackend* backend = GetWindowBackend())
            backend->AttachNativeView(child, view);
    }
    UpdateNativeViews(child);
    return TRUE;
}
