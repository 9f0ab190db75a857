// Hit-testing: which window lies under a point of the screen or of a parent's client area.
// Layered windows let the pointer through where their pixels are transparent or keyed.
#include "platform/user/window_internals.h"

#include <cstdint>

namespace {

// Deepest visible child of w containing a point in w's client coordinates.
HWND DeepestChildAt(Window* w, POINT clientPoint)
{
    for (HWND child : w->children) {
        Window* c = LookupWindow(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        RECT r = c->rect;
        if (PtInRect(&r, clientPoint)) {
            POINT inner{clientPoint.x - r.left - c->client.left, clientPoint.y - r.top - c->client.top};
            HWND deeper = DeepestChildAt(c, inner);
            return deeper ? deeper : child;
        }
    }
    return nullptr;
}

// Whether a layered top-level lets the pointer through at a point (window coordinates).
bool LayeredPassesPointer(Window* w, POINT local)
{
    if (w->layering.mode == NativeLayering::Mode::Opaque || !w->surface)
        return false;
    cairo_surface_flush(w->surface);
    int width = cairo_image_surface_get_width(w->surface), height = cairo_image_surface_get_height(w->surface);
    if (local.x < 0 || local.y < 0 || local.x >= width || local.y >= height)
        return true;
    auto* row = cairo_image_surface_get_data(w->surface) + local.y * cairo_image_surface_get_stride(w->surface);
    std::uint32_t px = reinterpret_cast<std::uint32_t*>(row)[local.x];
    if (w->layering.mode == NativeLayering::Mode::PerPixel)
        return (px >> 24) == 0;
    if (w->layering.useColorKey) {
        COLORREF c = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
        return c == w->layering.colorKey;
    }
    return false;
}

}  // namespace

HWND WINAPI WindowFromPoint(POINT point)
{
    WmGuard guard(WmLock());
    for (HWND top : TopLevelOrder()) {
        Window* w = LookupWindow(top);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || (w->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (!PtInRect(&w->rect, point))
            continue;
        if (LayeredPassesPointer(w, POINT{point.x - w->rect.left, point.y - w->rect.top}))
            continue;
        POINT c = ClientOriginOnScreen(w);
        HWND child = DeepestChildAt(w, POINT{point.x - c.x, point.y - c.y});
        return child ? child : top;
    }
    return nullptr;
}
