// A window's icons (WM_SETICON / WM_GETICON) and what the desktop shows of them.
#include "platform/user/icon_surface.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// The pictures of the icons, one per size: the first icon's picture leads, an icon's own picture
// comes before the other sizes of its file, and of two pictures of one size the earlier stays.
std::vector<cairo_surface_t*> PicturesOf(std::initializer_list<HICON> icons)
{
    std::vector<cairo_surface_t*> pictures;
    std::vector<std::pair<int, int>> sizes;
    auto add = [&](cairo_surface_t* picture) {
        const std::pair<int, int> size{cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)};
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
            sizes.push_back(size);
            pictures.push_back(picture);
        }
    };
    for (HICON icon : icons)
        if (cairo_surface_t* own = GetIconSurface(icon))
            add(own);
    for (HICON icon : icons)
        for (cairo_surface_t* picture : GetIconPictures(icon))
            add(picture);
    return pictures;
}

} // namespace

void PresentNativeIcon(Window* w)
{
    if (!w || w->parent || !w->nativeCreated)
        return;
    // The desktop picks the size that suits each place it shows the icon (taskbar, switcher,
    // title bar), so it gets them all, the big icon first. Until the window has icons of its
    // own, its class's icons stand in, as the taskbar shows them.
    HICON big = w->bigIcon, small = w->smallIcon;
    if (!big && !small && w->cls) {
        big = w->cls->icon;
        small = w->cls->iconSmall;
    }
    if (WindowBackend* backend = GetWindowBackend())
        backend->SetNativeWindowIcon(w->handle, PicturesOf({big, small}));
}

HICON SetWindowIcon(HWND hwnd, WPARAM which, HICON icon)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    HICON& slot = which == ICON_BIG ? w->bigIcon : w->smallIcon;
    HICON previous = slot;
    slot = icon;
    PresentNativeIcon(w);
    return previous;
}

HICON GetWindowIcon(HWND hwnd, WPARAM which)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    switch (which) {
    case ICON_BIG:
        return w->bigIcon;
    case ICON_SMALL:
        return w->smallIcon;
    case ICON_SMALL2:
        // The small icon the system would show: the window's own, else its big one.
        return w->smallIcon ? w->smallIcon : w->bigIcon;
    default:
        return nullptr;
    }
}
