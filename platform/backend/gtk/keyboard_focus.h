// Whether a top-level window holds the keyboard focus, as the X server's focus events tell.
// X also sends focus events when a keyboard grab starts or ends: a hot key pressed (its grab on
// the root window), a menu or another program grabbing the keyboard. The focus has not moved
// then, and on Windows neither a hot key nor a menu deactivates the window; a window that took
// those events for a deactivation would release its hot keys during the very press of one.
// Only real moves of the focus count, including those made while a grab lasts.
#pragma once

class KeyboardFocus {
public:
    // A FocusIn (in) or FocusOut on the window with X's mode and detail (core protocol or
    // XInput 2, which share the values); true when whether the window has the focus changed.
    // Without a window manager the focus may follow the pointer (PointerRoot); with one, a
    // window has it only when given it: a manager that leaves the focus to the pointer for a
    // moment (while it iconifies the window below the pointer) gives it nothing.
    bool Change(bool in, int mode, int detail, bool windowManager);
    bool Has() const { return m_window || m_pointer; }

private:
    bool m_window = false;  // the focus is the window or lies inside it
    bool m_pointer = false; // the focus follows the pointer (PointerRoot), and the pointer is inside
};

// The focus event in a raw X event (a GdkXEvent), from the core protocol or from XInput 2 (whose
// extension opcode is given; 0 when the server has none), with the X window it reports on;
// false for any other event.
bool ReadFocusEvent(const void* xevent, int xinputOpcode, unsigned long& window, bool& in, int& mode, int& detail);

// The XInput extension's opcode on the display, 0 when it has none.
int XInputOpcode(void* display);
