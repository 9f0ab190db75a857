// Reading X window properties. Include after our own headers: X11's headers define macros (None,
// Status) that clash with names of ours.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace x11_property {

// The 32-bit CARDINAL values of a window's property, at most `maxValues` of them; empty when the
// property is missing or of another type or format. Xlib hands 32-bit values out as longs,
// widened with their sign (0xFFFFFFFF arrives as -1).
std::vector<long> Cardinals(Display* display, Window window, Atom property, long maxValues);

} // namespace x11_property
