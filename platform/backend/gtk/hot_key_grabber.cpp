#include "platform/backend/gtk/hot_key_grabber.h"

#include <algorithm>

#include "platform/backend/gtk/virtual_keys.h"
#include "platform/user/backend_events.h"
#include "platform/user/winuser_constants.h"

// Last: X11's headers define macros (None, Status) that clash with names of ours.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

namespace {

// Caps Lock and Num Lock must not change whether a hot key fires, so each grab is made in
// every combination of the two.
constexpr unsigned kLockCombinations[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// Leaves out the lock and mouse button bits of an event's state. It must cover each bit
// XModifiersOf can return, or such a hot key would never match in Filter.
constexpr unsigned kRelevantModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// Flag bits other than these four are dropped, so two registrations that differ only in them count
// as the same combination.
unsigned XModifiersOf(UINT modifiers)
{
    unsigned mask = 0;
    if (modifiers & MOD_ALT)
        mask |= Mod1Mask;
    if (modifiers & MOD_CONTROL)
        mask |= ControlMask;
    if (modifiers & MOD_SHIFT)
        mask |= ShiftMask;
    if (modifiers & MOD_WIN)
        mask |= Mod4Mask;
    return mask;
}

} // namespace

HotKeyGrabber::HotKeyGrabber() : m_root(gdk_get_default_root_window())
{
    // Every window's events, not only the root's: see Filter. GDK takes the keys of its own
    // windows through XInput 2.
    int event = 0, error = 0;
    if (!XQueryExtension(GDK_WINDOW_XDISPLAY(m_root), "XInputExtension", &m_xiOpcode, &event, &error))
        m_xiOpcode = -1;
    gdk_window_add_filter(nullptr, &HotKeyGrabber::Filter, this);
}

HotKeyGrabber::~HotKeyGrabber()
{
    for (const Grab& grab : m_grabs)
        Ungrab(grab);
    gdk_window_remove_filter(nullptr, &HotKeyGrabber::Filter, this);
}

bool HotKeyGrabber::Register(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    Display* display = GDK_WINDOW_XDISPLAY(m_root);
    unsigned keyval = KeyvalFromVirtualKey(virtualKey);
    int keycode = keyval ? XKeysymToKeycode(display, keyval) : 0;
    // Zero means that the virtual key has no keyval or that no key of the current keyboard layout
    // produces it.
    if (keycode == 0)
        return false;
    Grab grab{hwnd, id, keycode, XModifiersOf(modifiers)};
    for (const Grab& other : m_grabs) {
        // X lets a client repeat its own grab without an error, so a combination we already hold
        // can only be noticed here.
        if ((other.hwnd == hwnd && other.id == id) ||
            (other.keycode == grab.keycode && other.xModifiers == grab.xModifiers))
            return false;
    }

    // A grab another client holds fails with BadAccess, which X reports asynchronously: trap
    // it and wait for the server's answer.
    GdkDisplay* gdkDisplay = gdk_window_get_display(m_root);
    gdk_x11_display_error_trap_push(gdkDisplay);
    // Control with Shift is mask 5, so the four grabs use 5, 7, 21 and 23.
    for (unsigned locks : kLockCombinations)
        XGrabKey(display, keycode, grab.xModifiers | locks, GDK_WINDOW_XID(m_root), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0) {
        // Some of the four grabs may have succeeded, so all are released; X ignores the ungrab of
        // a combination this client does not hold.
        Ungrab(grab);
        return false;
    }
    m_grabs.push_back(grab);
    return true;
}

void HotKeyGrabber::Unregister(HWND hwnd, int id)
{
    auto it = std::find_if(m_grabs.begin(), m_grabs.end(), [&](const Grab& g) { return g.hwnd == hwnd && g.id == id; });
    if (it == m_grabs.end())
        return;
    Ungrab(*it);
    m_grabs.erase(it);
}

void HotKeyGrabber::UnregisterWindow(HWND hwnd)
{
    // The server's grabs go first, as the entries erased below hold the key codes and masks needed
    // to release them.
    for (const Grab& grab : m_grabs) {
        if (grab.hwnd == hwnd)
            Ungrab(grab);
    }
    std::erase_if(m_grabs, [hwnd](const Grab& g) { return g.hwnd == hwnd; });
}

void HotKeyGrabber::Ungrab(const Grab& grab)
{
    Display* display = GDK_WINDOW_XDISPLAY(m_root);
    GdkDisplay* gdkDisplay = gdk_window_get_display(m_root);
    gdk_x11_display_error_trap_push(gdkDisplay);
    for (unsigned locks : kLockCombinations)
        XUngrabKey(display, grab.keycode, grab.xModifiers | locks, GDK_WINDOW_XID(m_root));
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

// A grabbed key reaches the root window. One pressed before its grab was in place reached the
// window that had the focus; taken in after the registration, it is the hot key all the same, as
// Windows takes input in order (a window registers its keys when it is activated, and the first
// press can come right after the focus, before the grab).
GdkFilterReturn HotKeyGrabber::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self)
{
    auto* event = static_cast<XEvent*>(xevent);
    auto* grabber = static_cast<HotKeyGrabber*>(self);
    unsigned keycode = 0;
    unsigned state = 0;
    if (event->type == KeyPress) {
        keycode = event->xkey.keycode;
        state = event->xkey.state;
    } else if (event->type == GenericEvent && event->xcookie.extension == grabber->m_xiOpcode &&
               event->xcookie.evtype == XI_KeyPress && event->xcookie.data != nullptr) {
        const auto* key = static_cast<const XIDeviceEvent*>(event->xcookie.data);
        keycode = static_cast<unsigned>(key->detail);
        state = static_cast<unsigned>(key->mods.effective);
    } else {
        return GDK_FILTER_CONTINUE;
    }
    const unsigned modifiers = state & kRelevantModifiers;
    for (const Grab& grab : grabber->m_grabs) {
        if (static_cast<unsigned>(grab.keycode) == keycode && grab.xModifiers == modifiers) {
            BackendHotKey(grab.hwnd, grab.id);
            return GDK_FILTER_REMOVE;
        }
    }
    return GDK_FILTER_CONTINUE;
}
