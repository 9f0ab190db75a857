/*
 * Reads a CARDINAL property into a vector and frees Xlib's buffer on every path.
 */
#include "platform/backend/gtk/x11_property.h"

#include <X11/Xatom.h>

namespace x11_property {

std::vector<long> Cardinals(Display* display, Window window, Atom property, long maxValues)
{
    std::vector<long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, maxValues, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data != nullptr) {
        const long* cardinals = reinterpret_cast<const long*>(data);
        values.assign(cardinals, cardinals + count);
    }
    // Xlib can hand out a buffer even when the type or format check fails, so it is freed outside
    // that check.
    if (data != nullptr)
        XFree(data);
    return values;
}

} // namespace x11_property
