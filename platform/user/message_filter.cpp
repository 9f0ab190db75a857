// ChangeWindowMessageFilterEx: the messages a window takes from the user's other processes.
// peer_requests.cpp asks the list before it hands a message of another process to a window.
#include "platform/core/errors.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window_internals.h"

#include <algorithm>

BOOL WINAPI ChangeWindowMessageFilterEx(HWND hwnd, UINT message, DWORD action, PCHANGEFILTERSTRUCT changeFilterStruct)
{
    if (changeFilterStruct && changeFilterStruct->cbSize != sizeof(CHANGEFILTERSTRUCT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (action != MSGFLT_RESET && action != MSGFLT_ALLOW && action != MSGFLT_DISALLOW) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A pointer in another process's message would be read or written here as if it were ours.
    if (action == MSGFLT_ALLOW && !IsCrossProcessMessage(message)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w) {
        // Another process's window (or none): only its own process decides what it takes.
        SetLastError(IsForeignHandle(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto& accepted = w->acceptedFromPeers;
    auto at = std::find(accepted.begin(), accepted.end(), message);
    DWORD status = MSGFLTINFO_NONE;
    switch (action) {
    case MSGFLT_RESET:
        accepted.clear();
        break;
    case MSGFLT_ALLOW:
        if (at != accepted.end())
            status = MSGFLTINFO_ALREADYALLOWED_FORWND;
        else
            accepted.push_back(message);
        break;
    case MSGFLT_DISALLOW:
        if (at == accepted.end())
            status = MSGFLTINFO_ALREADYDISALLOWED_FORWND;
        else
            accepted.erase(at);
        break;
    }
    if (changeFilterStruct)
        changeFilterStruct->ExtStatus = status;
    return TRUE;
}

bool AcceptsFromPeers(const Window& w, UINT message)
{
    return IsCrossProcessMessage(message) &&
           std::find(w.acceptedFromPeers.begin(), w.acceptedFromPeers.end(), message) != w.acceptedFromPeers.end();
}
