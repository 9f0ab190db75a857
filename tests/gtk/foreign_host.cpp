/*
 * Puts up a labelled X window on a display connection of its own, and takes it away by closing
 * that connection. If the display cannot be opened, m_display stays null and there is no window.
 */
#include "foreign_host.h"

#include <cstdint>

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace display_test {

ForeignHost::ForeignHost(const RECT& rect, HWND handle)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    m_display = display;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, 0, 0, 0);
    XSetWindowAttributes attributes{};
    // Set before mapping, so that a window manager leaves the window where it was put.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    // Xlib takes 32-bit property data as an array of long, even where long has 64 bits.
    unsigned long value = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
    XChangeProperty(display, window, XInternAtom(display, "_MORVANE_HWND", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XMapWindow(display, window);
    XSync(display, False);
}

ForeignHost::~ForeignHost() { Vanish(); }

void ForeignHost::Vanish()
{
    // Makes the destructor harmless after an explicit Vanish.
    if (m_display)
        XCloseDisplay(static_cast<::Display*>(m_display));
    m_display = nullptr;
}

void MoveOnOurConnection(unsigned long xWindow)
{
    ::Display* display = gdk_x11_get_default_xdisplay();
    XMoveWindow(display, xWindow, 1, 1);
    XSync(display, False);
}

} // namespace display_test
