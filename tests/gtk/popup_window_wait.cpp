// Kept apart from the other helpers: Xlib's macros (None, Bool, Status) clash with the
// platform's headers.
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace display_test {

// Polls the direct children of the default root window about every 20 ms and returns true as soon
// as one is override-redirect, viewable and larger than 1x1. A timeout of zero or less returns
// false without a single query.
bool WaitForPopupWindow(int timeoutMs)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    bool shown = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!shown && std::chrono::steady_clock::now() < end) {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !shown; ++i) {
                XWindowAttributes attributes{};
                shown = XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
                        attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1;
            }
            // Xlib allocates the list anew on each query, so it is freed on each pass; it is null
            // when the root has no children.
            if (children)
                XFree(children);
        }
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    return shown;
}

} // namespace display_test
