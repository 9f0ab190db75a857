#include "platform/backend/gtk/keyboard_focus.h"

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

bool IsGrabMode(int mode)
{
    return mode == NotifyGrab || mode == NotifyUngrab || mode == XINotifyPassiveGrab || mode == XINotifyPassiveUngrab;
}

} // namespace

bool KeyboardFocus::Change(bool in, int mode, int detail, bool windowManager)
{
    if (IsGrabMode(mode))
        return false;
    const bool had = Has();
    switch (detail) {
    case NotifyAncestor:
    case NotifyVirtual:
    case NotifyNonlinear:
    case NotifyNonlinearVirtual:
        m_window = in;
        break;
    case NotifyPointer:
        if (!windowManager)
            m_pointer = in;
        break;
    default:
        // NotifyInferior: the focus moved between the window and a window inside it.
        // PointerRoot and None: reported to the root window's side of a change.
        break;
    }
    return Has() != had;
}

bool ReadFocusEvent(const void* xevent, int xinputOpcode, unsigned long& window, bool& in, int& mode, int& detail)
{
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type == FocusIn || event->type == FocusOut) {
        window = event->xfocus.window;
        in = event->type == FocusIn;
        mode = event->xfocus.mode;
        detail = event->xfocus.detail;
        return true;
    }
    const XGenericEventCookie& cookie = event->xcookie;
    if (event->type != GenericEvent || xinputOpcode == 0 || cookie.extension != xinputOpcode || !cookie.data ||
        (cookie.evtype != XI_FocusIn && cookie.evtype != XI_FocusOut))
        return false;
    const auto* focus = static_cast<const XIFocusInEvent*>(cookie.data);
    window = focus->event;
    in = cookie.evtype == XI_FocusIn;
    mode = focus->mode;
    detail = focus->detail;
    return true;
}

int XInputOpcode(void* display)
{
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(static_cast<Display*>(display), "XInputExtension", &opcode, &firstEvent, &firstError))
        return 0;
    return opcode;
}
