// Which X focus events move a window's keyboard focus: sequences as the X server sends them.
#include "platform/backend/gtk/keyboard_focus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// X's modes and details (the core protocol's values; XInput 2 adds the passive-grab modes).
enum Mode { Normal = 0, Grab = 1, Ungrab = 2, WhileGrabbed = 3, PassiveGrab = 4, PassiveUngrab = 5 };
enum Detail { Ancestor = 0, Virtual = 1, Inferior = 2, Nonlinear = 3, NonlinearVirtual = 4, Pointer = 5 };

// Has the shape of one Change call: in is true when the focus arrives and false when it leaves,
// and mode and detail take the enumerators above as plain ints.
struct Event {
    bool in;
    int mode;
    int detail;
};

struct Case {
    const char* name;
    // Decides what the Pointer detail means: an arrival with it gives the focus when this is false
    // and is ignored when it is true.
    bool windowManager;
    std::vector<Event> events;
    bool hasFocus;
    int changes; // how many events changed whether the window has the focus
};

// In the hot key row the first event gives the focus and the three with Grab or Ungrab leave it
// alone, so the count stays 1. A departure marked WhileGrabbed is a real move, so the row with it
// ends at 2.
TEST(KeyboardFocus, OnlyRealMovesOfTheFocusCount)
{
    const Case cases[] = {
        {"focused", false, {{true, Normal, Nonlinear}}, true, 1},
        {"focused, then another window", false, {{true, Normal, Nonlinear}, {false, Normal, Nonlinear}}, false, 2},
        {"a hot key's grab and its end",
         false,
         {{true, Normal, Ancestor}, {false, Grab, Ancestor}, {false, Ungrab, Pointer}, {true, Ungrab, Ancestor}},
         true,
         1},
        {"a passive grab (XInput 2)",
         true,
         {{true, Normal, Nonlinear}, {false, PassiveGrab, Nonlinear}, {true, PassiveUngrab, Nonlinear}},
         true,
         1},
        {"moved away while another program grabs the keyboard",
         true,
         {{true, Normal, Nonlinear}, {false, Grab, Nonlinear}, {false, WhileGrabbed, Nonlinear}},
         false,
         2},
        {"into a window inside and back",
         false,
         {{true, Normal, Nonlinear}, {false, Normal, Inferior}, {true, Normal, Inferior}},
         true,
         1},
        {"focus under the pointer, no window manager", false, {{true, Normal, Pointer}, {false, Normal, Pointer}}, false, 2},
        {"pointer focus, then its own",
         false,
         {{true, Normal, Pointer}, {false, Normal, Pointer}, {true, Normal, Virtual}},
         true,
         3},
        {"focus left to the pointer by a window manager", true, {{false, Normal, Nonlinear}, {true, Normal, Pointer}}, false, 0},
        {"the frame of a window manager around it", true, {{true, Normal, NonlinearVirtual}, {false, Normal, Virtual}}, false, 2},
    };
    for (const Case& c : cases) {
        // A new object for each row, since the focus builds up from event to event. It starts
        // without the focus, which the row that expects 0 changes relies on.
        KeyboardFocus focus;
        int changes = 0;
        for (const Event& e : c.events)
            changes += focus.Change(e.in, e.mode, e.detail, c.windowManager) ? 1 : 0;
        EXPECT_EQ(focus.Has(), c.hasFocus) << c.name;
        // Has() alone would miss a focus that was lost and regained on the way; the count of
        // reported changes shows it.
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}

} // namespace
