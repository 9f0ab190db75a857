/*
 * Checks the structure's size, then makes sure the system window classes are registered.
 */
#include "platform/user/commctrl.h"

#include "platform/user/window_class.h"

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    EnsureSystemClasses();
    return TRUE;
}
