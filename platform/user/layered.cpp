// Layered windows: constant alpha and colour key (SetLayeredWindowAttributes), or the pixels and
// alpha of a memory DC (UpdateLayeredWindow), kept as state of the top-level window's surface
// and handed to the backend.
#include "platform/core/errors.h"
#include "platform/gdi/surface_dc.h"
#include "platform/user/window_internals.h"

namespace {

// Callers hold WmLock for as long as they use the returned pointer. A child window, or one without
// WS_EX_LAYERED, fails with ERROR_INVALID_PARAMETER.
Window* LayeredTopLevel(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->parent || !(w->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w;
}

void Apply(Window* w)
{
    if (w->nativeCreated)
        if (WindowBackend* backend = GetWindowBackend())
            backend->SetNativeWindowLayering(w->handle, w->layering);
}

}  // namespace

BOOL WINAPI SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags)
{
    WmGuard guard(WmLock());
    Window* w = LayeredTopLevel(hwnd);
    if (!w)
        return FALSE;
    // The caller's raw values are kept apart from the layering below, so
    // GetLayeredWindowAttributes can return them exactly as given.
    w->layeredKey = key;
    w->layeredAlpha = alpha;
    w->layeredFlags = flags;
    w->layeredAttributesSet = true;
    w->layering.mode = NativeLayering::Mode::Attributes;
    w->layering.useAlpha = (flags & LWA_ALPHA) != 0;
    // An alpha passed without LWA_ALPHA must not take effect: with LWA_COLORKEY alone and alpha 0
    // the layering gets 255, while the stored attribute stays 0.
    w->layering.constantAlpha = (flags & LWA_ALPHA) ? alpha : 255;
    w->layering.useColorKey = (flags & LWA_COLORKEY) != 0;
    w->layering.colorKey = key & 0xFFFFFF;
    Apply(w);
    // The window is drawn by WM_PAINT again (UpdateLayeredWindow content does not survive).
    InvalidateLocked(w, nullptr, true);
    return TRUE;
}

BOOL WINAPI GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    WmGuard guard(WmLock());
    Window* w = LayeredTopLevel(hwnd);
    // This also fails once UpdateLayeredWindow has taken over the window, because that clears
    // layeredAttributesSet; no last error is set in that case.
    if (!w || !w->layeredAttributesSet)
        return FALSE;
    if (key)
        *key = w->layeredKey;
    if (alpha)
        *alpha = w->layeredAlpha;
    if (flags)
        *flags = w->layeredFlags;
    return TRUE;
}

BOOL WINAPI UpdateLayeredWindow(HWND hwnd, HDC, POINT* dstPoint, SIZE* size, HDC srcDC, POINT* srcPoint,
                                COLORREF key, BLENDFUNCTION* blend, DWORD flags)
{
    {
        WmGuard guard(WmLock());
        if (!LayeredTopLevel(hwnd))
            return FALSE;
    }
    if (size && (size->cx <= 0 || size->cy <= 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dstPoint || size) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        // Whichever of position and size is missing comes from the current rectangle: for a window
        // spanning x 100 to 300, a dstPoint with x 50 alone gives x 50 and cx 200.
        int x = dstPoint ? dstPoint->x : r.left, y = dstPoint ? dstPoint->y : r.top;
        int cx = size ? size->cx : r.right - r.left, cy = size ? size->cy : r.bottom - r.top;
        SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    WmGuard guard(WmLock());
    // The lock was released around the move, so the window may have gone or lost its layered
    // style; it is looked up afresh.
    Window* w = LayeredTopLevel(hwnd);
    if (!w)
        return FALSE;
    w->layeredAttributesSet = false;
    // Opaque wins over alpha, and alpha over colour key; with none of the three flags the earlier
    // layering stays.
    if (flags & ULW_OPAQUE)
        w->layering = NativeLayering{};
    else if (flags & ULW_ALPHA)
        w->layering = NativeLayering{NativeLayering::Mode::PerPixel, false, blend ? blend->SourceConstantAlpha : BYTE(255),
                                     false, 0};
    else if (flags & ULW_COLORKEY)
        w->layering = NativeLayering{NativeLayering::Mode::Attributes, false, 255, true, key & 0xFFFFFF};
    w->update = RECT{};  // the pixels come from the caller, not from WM_PAINT
    if (srcDC) {
        DCSurfaceMapping mapping;
        if (!GetDCSurfaceMapping(srcDC, &mapping) || !mapping.surface) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        EnsureSurface(w);
        // The mapping's offset is added to the source point. With srcPoint x 10 and offsetX 5, sx
        // is 15, and placing the source at -15 brings its column 15 to column 0 of the window.
        int sx = (srcPoint ? srcPoint->x : 0) + mapping.offsetX;
        int sy = (srcPoint ? srcPoint->y : 0) + mapping.offsetY;
        w->surfaceUnwritten = false;
        cairo_t* cr = cairo_create(w->surface);
        // SOURCE replaces the old pixels, alpha included; the default OVER would blend translucent
        // ones with the previous image.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, mapping.surface, -sx, -sy);
        cairo_paint(cr);
        cairo_destroy(cr);
        if (flags & ULW_ALPHA && blend && blend->AlphaFormat != AC_SRC_ALPHA) {
            // Without AC_SRC_ALPHA the source's alpha channel is not used: every pixel is opaque.
            cairo_surface_flush(w->surface);
            unsigned char* data = cairo_image_surface_get_data(w->surface);
            int stride = cairo_image_surface_get_stride(w->surface);
            for (int y = 0; y < cairo_image_surface_get_height(w->surface); ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
                for (int x = 0; x < cairo_image_surface_get_width(w->surface); ++x)
                    row[x] |= 0xFF000000u;
            }
            // Cairo must be told that the pixels were changed directly, or it may go on using
            // cached contents.
            cairo_surface_mark_dirty(w->surface);
        }
    }
    Apply(w);
    PresentLocked(w, RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top});
    return TRUE;
}
