// Painting: update regions, WM_PAINT order (parents before children, lower siblings before
// higher ones), device contexts on the top-level window's backing surface, and presenting
// changed pixels to the backend.
//
// Update regions are bounding rectangles. Invalidating part of a window also invalidates
// everything painted above it there (its children and higher siblings), so repainting in paint
// order always leaves children on top of their parents.
#include "platform/gdi/surface_dc.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Kept from MakeDC until ReleaseDC, which presents clip on root if present is set. It holds
// handles instead of Window pointers because a window can go away while its DC is still out.
struct DcRecord {
    HWND hwnd;
    HWND root;
    RECT clip;  // in the root window's coordinates
    bool present;
};

// Live DCs by handle; callers hold WmLock. The map is never destroyed, so it stays usable during
// static destruction.
std::map<HDC, DcRecord>& Dcs()
{
    static auto& dcs = *new std::map<HDC, DcRecord>;
    return dcs;
}

// Drawing that must not reach the screen (windows without a surface of their own, layered
// windows whose pixels come from UpdateLayeredWindow) lands here.
cairo_surface_t* ScratchSurface()
{
    static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    return scratch;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Disjoint or merely touching rectangles become all zeros, so no negative size is passed on:
    // {0,0,10,10} with {10,0,20,10} gives {0,0,0,0}.
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{0, 0, 0, 0};
    return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b)
{
    // An empty rectangle must not count. Otherwise a cleared update area {0,0,0,0} joined with
    // {50,50,60,60} would stretch to the origin and give {0,0,60,60}.
    if (Empty(a))
        return b;
    if (Empty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// client is stored relative to the window's own corner; this moves it to start at 0,0.
RECT ClientBounds(Window* w) { return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}; }

// A child's client area in its parent's client coordinates.
RECT ChildClientInParent(Window* c)
{
    return RECT{c->rect.left + c->client.left, c->rect.top + c->client.top, c->rect.left + c->client.right,
                c->rect.top + c->client.bottom};
}

// Adds rect, in w's client coordinates, to the update area of w and of the visible descendants it
// overlaps. It is clipped at each level, and a hidden window cuts off its whole subtree.
void InvalidateTree(Window* w, const RECT& rect, bool erase)
{
    if (!(w->style & WS_VISIBLE))
        return;
    RECT r = Intersect(rect, ClientBounds(w));
    if (Empty(r))
        return;
    w->update = Union(w->update, r);
    w->updateErase = w->updateErase || erase;
    for (HWND child : w->children) {
        Window* c = LookupWindow(child);
        if (!c)
            continue;
        RECT cc = ChildClientInParent(c);
        RECT overlap = Intersect(r, cc);
        // Moves the overlap into the child's client coordinates: for a child client area at
        // {10,20,110,120}, {10,20,60,70} becomes {0,0,50,50}.
        if (!Empty(overlap))
            InvalidateTree(c, Offset(overlap, -cc.left, -cc.top), erase);
    }
}

// Invalidates what lies above w at `rect` (w's client coordinates): higher siblings of w and
// of each ancestor.
void InvalidateAbove(Window* w, RECT rect, bool erase)
{
    while (w->parent) {
        Window* p = LookupWindow(w->parent);
        if (!p)
            return;
        RECT cc = ChildClientInParent(w);
        // From here on rect is in the parent's client coordinates, clipped to what the parent can
        // show.
        rect = Intersect(Offset(rect, cc.left, cc.top), ClientBounds(p));
        if (Empty(rect))
            return;
        // children runs from the topmost window down, so the siblings met before w are the ones
        // painted over it.
        for (HWND sibling : p->children) {
            if (sibling == w->handle)
                break;  // the rest lie below w
            Window* s = LookupWindow(sibling);
            if (!s)
                continue;
            RECT sc = ChildClientInParent(s);
            RECT overlap = Intersect(rect, sc);
            if (!Empty(overlap))
                InvalidateTree(s, Offset(overlap, -sc.left, -sc.top), erase);
        }
        // Climbs one level with the converted rect, because the parent's own higher siblings may
        // cover the same spot.
        w = p;
    }
}

// The part of w's client area that can be seen inside its ancestors, in root coordinates.
RECT VisibleClientInRoot(Window* w, bool wholeWindow)
{
    POINT o = WindowOriginInRoot(w);
    RECT r = wholeWindow ? RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top}
                         : Offset(w->client, o.x, o.y);
    // A child draws straight onto the root's surface, so clipping to each ancestor's client area
    // is what keeps it inside its parents.
    for (Window* a = w->parent ? LookupWindow(w->parent) : nullptr; a; a = a->parent ? LookupWindow(a->parent) : nullptr) {
        POINT ao = WindowOriginInRoot(a);
        r = Intersect(r, Offset(a->client, ao.x, ao.y));
    }
    Window* root = RootOf(w);
    return Intersect(r, RECT{0, 0, root->rect.right - root->rect.left, root->rect.bottom - root->rect.top});
}

// Per-pixel layered windows are left out even when they have a surface.
bool DrawsToScreen(Window* root)
{
    return root && root->surface && root->layering.mode != NativeLayering::Mode::PerPixel;
}

HDC MakeDC(Window* w, const RECT* limitInClient, bool wholeWindow)
{
    Window* root = RootOf(w);
    POINT o = WindowOriginInRoot(w);
    if (!wholeWindow) {
        o.x += w->client.left;
        o.y += w->client.top;
    }
    RECT clip = VisibleClientInRoot(w, wholeWindow);
    if (limitInClient)
        clip = Intersect(clip, Offset(*limitInClient, o.x, o.y));
    bool screen = DrawsToScreen(root);
    HDC dc = CreateSurfaceDC(screen ? root->surface : ScratchSurface(), o.x, o.y, &clip);
    if (screen)
        root->surfaceUnwritten = false;  // a DC on the surface is taken for one that draws into it
    if (dc)
        Dcs()[dc] = DcRecord{w->handle, root->handle, clip, screen};
    return dc;
}

// internalPaint requests a WM_PAINT even though the update area is empty.
bool NeedsPaint(Window* w) { return !Empty(w->update) || w->internalPaint; }

// Returns the first window in paint order that needs painting, or null. A window is tested before
// its children. With a filter, only that window and its descendants qualify, but the search still
// walks through the others to reach them.
HWND FindPaintable(Window* w, HWND filter)
{
    if (!(w->style & WS_VISIBLE))
        return nullptr;
    if (NeedsPaint(w) && (!filter || filter == w->handle || IsChild(filter, w->handle)))
        return w->handle;
    // Backwards, because children lists the topmost first and the lowest must paint first.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (Window* c = LookupWindow(*it))
            if (HWND found = FindPaintable(c, filter))
                return found;
    return nullptr;
}

// BeginPaints of this thread that are sending WM_ERASEBKGND, innermost last.
struct ErasingPaint {
    HWND hwnd;
    RECT rect;
};
// Per thread, so it needs no lock. It is a stack because an erase handler can start another paint.
std::vector<ErasingPaint>& ErasingPaints()
{
    thread_local std::vector<ErasingPaint> paints;
    return paints;
}

// A new surface's pixels are fresh memory that the system maps on first use. Read before
// anything was drawn, every page becomes the shared zero page, and each write of the first paint
// then replaces a page under all of the process's threads (a TLB flush on every processor they
// ran on): a keyed window, whose every present looks at all its pixels for the key colour, took
// milliseconds over its first paint for that alone. Written once first, each page is simply
// mapped.
void WriteFreshPixels(cairo_surface_t* surface)
{
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_surface_flush(surface);
    std::memset(cairo_image_surface_get_data(surface), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(surface)) * cairo_image_surface_get_height(surface));
    cairo_surface_mark_dirty(surface);
}

}  // namespace

void EnsureSurface(Window* w)
{
    int width = std::max<int>(1, w->rect.right - w->rect.left);
    int height = std::max<int>(1, w->rect.bottom - w->rect.top);
    if (w->surface && cairo_image_surface_get_width(w->surface) == width &&
        cairo_image_surface_get_height(w->surface) == height)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // The old picture is kept where it fits. One nothing has drawn into is all clear, as the new
    // surface starts: copying it would only touch fresh memory.
    const bool keepsPicture = w->surface && !w->surfaceUnwritten;
    if (keepsPicture) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, w->surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    if (w->surface)
        cairo_surface_destroy(w->surface);
    w->surface = surface;
    w->surfaceUnwritten = !keepsPicture;
}

void ReleaseSurface(Window* w)
{
    if (w->surface)
        cairo_surface_destroy(w->surface);
    w->surface = nullptr;
}

// Callers hold WmLock. A null rect means the whole client area. The owning thread is woken so that
// a waiting message loop notices the new paint work.
void InvalidateLocked(Window* w, const RECT* rect, bool erase)
{
    RECT r = rect ? *rect : ClientBounds(w);
    InvalidateTree(w, r, erase);
    InvalidateAbove(w, Intersect(r, ClientBounds(w)), erase);
    if (auto thread = ThreadById(w->threadId))
        WakeThread(*thread);
}

void InvalidateParentArea(Window* parent, const RECT& rectInParent)
{
    // Erase is set so that the parent's background is redrawn there too.
    InvalidateLocked(parent, &rectInParent, true);
}

void PresentLocked(Window* root, const RECT& dirty)
{
    if (!root || !root->surface || !root->nativeCreated)
        return;
    RECT r = Intersect(dirty, RECT{0, 0, root->rect.right - root->rect.left, root->rect.bottom - root->rect.top});
    if (Empty(r))
        return;
    if (root->surfaceUnwritten && root->layering.mode == NativeLayering::Mode::Attributes &&
        root->layering.useColorKey) {
        WriteFreshPixels(root->surface);
        root->surfaceUnwritten = false;
    }
    cairo_surface_flush(root->surface);
    if (WindowBackend* backend = GetWindowBackend())
        backend->PresentNativeWindow(root->handle, root->surface, r);
}

HWND NextWindowToPaint(DWORD threadId, HWND filter)
{
    WmGuard guard(WmLock());
    for (HWND top : TopLevelOrder()) {
        Window* w = LookupWindow(top);
        // Minimized windows and per-pixel layered ones get no WM_PAINT from here.
        if (!w || w->threadId != threadId || (w->style & WS_MINIMIZE) || w->layering.mode == NativeLayering::Mode::PerPixel)
            continue;
        if (HWND found = FindPaintable(w, filter))
            return found;
    }
    return nullptr;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    WmGuard guard(WmLock());
    if (!hwnd) {
        // All windows, as for a null window on Windows.
        for (HWND top : TopLevelOrder())
            if (Window* w = LookupWindow(top))
                InvalidateLocked(w, nullptr, erase);
        return TRUE;
    }
    Window* w = LookupWindow(hwnd);
    if (!w)
        return FALSE;
    InvalidateLocked(w, rect, erase);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return FALSE;
    // Validating everything also cancels a pending internal paint; validating a rectangle leaves
    // it pending.
    if (!rect) {
        w->update = RECT{};
        w->updateErase = false;
        w->internalPaint = false;
        return TRUE;
    }
    // Only a rectangle covering the update area (or one side of it) shrinks it.
    RECT u = w->update;
    // The update area is one rectangle, so a part can go only if it spans the full width or height
    // and touches a side. From {0,0,100,100}, validating {0,0,100,40} leaves {0,40,100,100}, while
    // {20,20,80,80} changes nothing.
    if (rect->left <= u.left && rect->right >= u.right) {
        if (rect->top <= u.top && rect->bottom >= u.bottom)
            u = RECT{};
        else if (rect->top <= u.top && rect->bottom > u.top)
            u.top = rect->bottom;
        else if (rect->bottom >= u.bottom && rect->top < u.bottom)
            u.bottom = rect->top;
    } else if (rect->top <= u.top && rect->bottom >= u.bottom) {
        if (rect->left <= u.left && rect->right > u.left)
            u.left = rect->right;
        else if (rect->right >= u.right && rect->left < u.right)
            u.right = rect->left;
    }
    w->update = Empty(u) ? RECT{} : u;
    // With no area left there is no background to erase.
    if (Empty(w->update))
        w->updateErase = false;
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return FALSE;
    // Filled in even when empty; the return value tells whether there is an update area. A pending
    // internal paint does not count.
    if (rect)
        *rect = w->update;
    return !Empty(w->update);
}

BOOL WINAPI UpdateWindow(HWND hwnd)
{
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags)
{
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return FALSE;
        if (flags & RDW_INVALIDATE)
            InvalidateLocked(w, rect, (flags & RDW_ERASE) != 0);
        if (flags & RDW_INTERNALPAINT)
            w->internalPaint = true;
        // Runs after the invalidation, so with both flags the rectangle is validated again.
        // ValidateRect takes WmLock a second time, which works because the mutex is recursive.
        if (flags & RDW_VALIDATE)
            ValidateRect(hwnd, rect);
        // Only the owning thread paints at once. For a window of another thread the area stays
        // pending for that thread's own loop.
        if (!(flags & (RDW_UPDATENOW | RDW_ERASENOW)) || w->threadId != CurrentThreadId())
            return TRUE;
    }
    // Paint now: this window and (with RDW_ALLCHILDREN, or by default) its children.
    for (;;) {
        HWND next;
        {
            // The window is looked up afresh on each pass, since the WM_PAINT handler runs without
            // this lock and may destroy or hide it.
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            if (!w || !IsReallyVisible(w))
                return TRUE;
            // FindPaintable also accepts descendants of the filter, so with RDW_NOCHILDREN a child
            // it returns is dropped and the loop ends.
            next = FindPaintable(w, (flags & RDW_NOCHILDREN) ? hwnd : nullptr);
            if (next && (flags & RDW_NOCHILDREN) && next != hwnd)
                next = nullptr;
        }
        if (!next)
            return TRUE;
        // The loop moves on because the handler's BeginPaint empties the update area; the next
        // pass then finds another window or none.
        MSG msg{next, WM_PAINT, 0, 0, 0, {}};
        DispatchMessageW(&msg);
    }
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    HDC dc;
    bool erase;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return nullptr;
        RECT r = Intersect(w->update, ClientBounds(w));
        // A window that paints its background from WM_ERASEBKGND with a paint context of its
        // own gets the area of the paint cycle in progress, already validated by the outer
        // BeginPaint, not an empty one.
        for (const ErasingPaint& outer : ErasingPaints())
            if (outer.hwnd == hwnd)
                r = Union(r, outer.rect);
        // The pending state is read and then cleared before any handler runs. Whatever is
        // invalidated during the paint therefore counts as new work, and a nested BeginPaint does
        // not send WM_ERASEBKGND again for the same area.
        erase = w->updateErase;
        w->update = RECT{};
        w->updateErase = false;
        w->internalPaint = false;
        dc = MakeDC(w, &r, false);
        paint->rcPaint = r;
    }
    paint->hdc = dc;
    paint->fErase = erase;
    // Sent after the guard is released, so the handler does not run under this lock. The entry
    // must be popped when the handler returns, or later paints of this window would be widened by
    // a stale area.
    if (erase && dc) {
        ErasingPaints().push_back(ErasingPaint{hwnd, paint->rcPaint});
        // A zero reply means the background was not erased, so fErase stays set and leaves that to
        // the caller.
        paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
        ErasingPaints().pop_back();
    }
    return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    // Releasing the DC presents the painted area.
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

namespace {
// Shared by GetDC and GetWindowDC. A null handle means the desktop. The DC is clipped to the
// visible part of the window, not to its update area.
HDC WindowDC(HWND hwnd, bool wholeWindow)
{
    WmGuard guard(WmLock());
    if (!hwnd)
        hwnd = GetDesktopWindow();
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    if (!w->surface && !w->parent && !w->nativeCreated && w->threadId == 0)
        EnsureSurface(w);  // the desktop: a screen-sized surface nobody shows
    return MakeDC(w, nullptr, wholeWindow);
}
}  // namespace

HDC WINAPI GetDC(HWND hwnd) { return WindowDC(hwnd, false); }

HDC WINAPI GetWindowDC(HWND hwnd) { return WindowDC(hwnd, true); }

int WINAPI ReleaseDC(HWND, HDC dc)
{
    DcRecord record;
    {
        WmGuard guard(WmLock());
        auto it = Dcs().find(dc);
        if (it == Dcs().end())
            return 0;
        // The record is copied and removed under the lock, so a second release of the same DC
        // returns 0.
        record = it->second;
        Dcs().erase(it);
    }
    DeleteDC(dc);
    WmGuard guard(WmLock());
    // Presents the DC's whole clip, whatever was really drawn. The root is looked up again by
    // handle; PresentLocked ignores a null one.
    if (record.present)
        PresentLocked(LookupWindow(record.root), record.clip);
    return 1;
}

DWORD WINAPI GetSysColor(int index)
{
    // Indexed by the COLOR_ constants, so the order matters: COLOR_BTNFACE is 15 and yields
    // RGB(240, 240, 240).
    static const COLORREF colors[] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
        RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(0, 0, 0),       RGB(0, 102, 204),
    };
    // Unknown indexes give 0, which is black.
    if (index < 0 || index >= static_cast<int>(sizeof colors / sizeof colors[0]))
        return 0;
    return colors[index];
}

HBRUSH WINAPI GetSysColorBrush(int index)
{
    // One brush per index, created on first use and handed to every later caller, so callers must
    // not delete it.
    static auto& brushes = *new std::map<int, HBRUSH>;
    WmGuard guard(WmLock());
    auto it = brushes.find(index);
    if (it != brushes.end())
        return it->second;
    HBRUSH brush = CreateSolidBrush(GetSysColor(index));
    brushes[index] = brush;
    return brush;
}
