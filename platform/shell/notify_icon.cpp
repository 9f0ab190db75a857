/*
 * Translates the Windows tray-icon call into a Change and passes it to the single NotifyIconHost,
 * which keeps the icons by window and id. Only fields whose flag is set are converted, and the
 * host's answer is returned.
 */
#include "platform/shell/notify_icon.h"

#include "platform/core/cstring.h"
#include "platform/shell/notify_icon_host.h"
#include "platform/shell/notify_icon_pixels.h"

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data)
{
    if (!data || !data->hWnd)
        return FALSE;
    NotifyIconHost::Change change;
    change.flags = data->uFlags;
    change.callbackMessage = data->uCallbackMessage;
    if (data->uFlags & NIF_TIP) {
        // The tip field is a fixed buffer; a missing terminator must not run past it.
        std::size_t length = 0;
        while (length < std::size(data->szTip) && data->szTip[length])
            ++length;
        change.tip = WideToUtf8(std::wstring(data->szTip, length));
    }
    // When conversion fails the pixels are cleared but NIF_ICON stays set, so a modify replaces
    // the previous image with an empty one.
    if ((data->uFlags & NIF_ICON) && !IconToArgbPixmap(data->hIcon, change.iconWidth, change.iconHeight, change.iconArgb))
        change.iconArgb.clear();

    NotifyIconHost& host = NotifyIconHost::Instance();
    switch (message) {
    case NIM_ADD:
        return host.Add(data->hWnd, data->uID, change);
    case NIM_MODIFY:
        return host.Modify(data->hWnd, data->uID, change);
    case NIM_DELETE:
        return host.Delete(data->hWnd, data->uID);
    default:
        return FALSE;
    }
}
