// Device contexts: creation over memory bitmaps, foreign surfaces and printed pages; selection of
// objects; coordinate origins; rectangular clipping; the state that text and fills read.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/surface_dc.h"

#include <cwchar>

namespace gdi {

// The drawable area in surface pixels: the whole surface, cut by the target clip and then by the
// selected clip. With originX 10, a selected clip from 0 to 50 covers 10 to 60, and a surface 40
// wide leaves 10 to 40.
RECT DC::SurfaceClip() const
{
    cairo_surface_t* surface = Surface();
    if (!surface)
        return {0, 0, 0, 0};
    RECT r{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    if (hasTargetClip)
        r = Intersect(r, targetClip);
    // The selected clip is relative to the context's origin, while targetClip is already in
    // surface pixels and is not moved.
    if (state.hasClip) {
        RECT c = state.clip;
        c.left += originX;
        c.right += originX;
        c.top += originY;
        c.bottom += originY;
        r = Intersect(r, c);
    }
    return r;
}

// Returns a new cairo context that the caller must destroy, or null when there is no surface or
// nothing would be visible.
cairo_t* BeginDrawing(DC* dc)
{
    cairo_surface_t* surface = dc->Surface();
    if (!surface)
        return nullptr;
    RECT clip = dc->SurfaceClip();
    if (IsEmpty(clip))
        return nullptr;
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    // The clip is set before the translation because its rectangle is in surface pixels. After the
    // translation it would be shifted a second time.
    cairo_clip(cr);
    cairo_translate(cr, dc->OffsetX(), dc->OffsetY());
    return cr;
}

// A handle is the address of the Object base, hence the cast to Object before the
// reinterpretation.
static HDC Handle(DC* dc) { return reinterpret_cast<HDC>(static_cast<Object*>(dc)); }

// Starts with stock objects selected, so the first SelectObject of each of these kinds has a
// previous object to return. The context is not registered yet: callers fill it in first and then
// call Register.
static DC* NewDC()
{
    auto* dc = new DC;
    dc->state.brush = StockBrush(WHITE_BRUSH);
    dc->state.pen = StockPen(BLACK_PEN);
    dc->state.font = StockFont(SYSTEM_FONT);
    return dc;
}

}  // namespace gdi

using namespace gdi;

// Draws on a surface owned elsewhere. Only image surfaces are accepted, since the size queries in
// this code are cairo's image surface functions. clipOnSurface is copied and may be null for no
// extra limit.
HDC CreateSurfaceDC(cairo_surface_t* target, int originX, int originY, const RECT* clipOnSurface)
{
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    DC* dc = NewDC();
    // The context takes its own reference, so the caller may release its surface straight
    // afterwards, as CreateDCW does.
    dc->target = cairo_surface_reference(target);
    dc->originX = originX;
    dc->originY = originY;
    if (clipOnSurface) {
        dc->hasTargetClip = true;
        dc->targetClip = *clipOnSurface;
    }
    Register(dc);
    return Handle(dc);
}

HDC CreatePrintingSurfaceDC(cairo_surface_t* page)
{
    HDC handle = CreateSurfaceDC(page, 0, 0, nullptr);
    if (DC* dc = LookupDC(handle))
        dc->printing = true;
    return handle;
}

HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void*)
{
    // The comparison is case-sensitive: "display" is not taken for the screen.
    bool display = driver && (std::wcscmp(driver, L"DISPLAY") == 0);
    if (display) {
        // The display context: a screen-sized surface nobody else sees; enough for measuring and
        // as the model of compatible memory contexts.
        cairo_surface_t* screen = NewSurface(1, 1);
        HDC handle = CreateSurfaceDC(screen, 0, 0, nullptr);
        cairo_surface_destroy(screen);
        return handle;
    }
    // The driver "WINSPOOL" or any device name gives a printed page; with neither, no context is
    // made. The page's 794 pixels come from 210 mm / 25.4 * 96 = 793.7.
    if (!(driver && std::wcscmp(driver, L"WINSPOOL") == 0) && !device)
        return nullptr;
    // A page of A4 at 96 dots per inch.
    cairo_surface_t* page = NewSurface(794, 1123);
    if (!page)
        return nullptr;
    HDC handle = CreatePrintingSurfaceDC(page);
    cairo_surface_destroy(page);
    return handle;
}

// Makes a memory context, the one kind into which SelectObject puts bitmaps. It begins with the
// stock bitmap, so a caller selects its own before drawing an image. A null model is allowed, but
// a handle that is not found fails.
HDC WINAPI CreateCompatibleDC(HDC model)
{
    DC* source = nullptr;
    if (model && !(source = LookupDC(model)))
        return nullptr;
    DC* dc = NewDC();
    dc->memory = true;
    dc->printing = source && source->printing;
    dc->bitmap = StockBitmap();
    Register(dc);
    return Handle(dc);
}

BOOL WINAPI DeleteDC(HDC handle)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return FALSE;
    // The bitmap outlives the context. If its back pointer were left set, it would refer to freed
    // memory and SelectObject would refuse the bitmap elsewhere.
    if (dc->memory && dc->bitmap && !dc->bitmap->stock)
        dc->bitmap->selectedInto = nullptr;
    // Unregistered before deletion, so that the handle table does not keep a pointer to a freed
    // object.
    Unregister(dc);
    delete dc;
    return TRUE;
}

// Puts the object in its slot and returns the one that was there, which callers keep in order to
// select it back. Null means failure and leaves the context unchanged. Ownership does not pass to
// the context.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object)
{
    DC* dc = LookupDC(handle);
    Object* selected = Lookup(object);
    if (!dc || !selected)
        return nullptr;
    switch (selected->kind) {
    case Kind::Bitmap: {
        auto* bitmap = static_cast<Bitmap*>(selected);
        if (!dc->memory)
            return nullptr;
        if (bitmap->selectedInto && bitmap->selectedInto != dc)
            return nullptr;  // already in another context
        Bitmap* previous = dc->bitmap;
        // The old link is cleared before the new one is set. Selecting the same bitmap again
        // depends on this order: reversed, it would end up marked as free while still in use.
        if (previous && !previous->stock)
            previous->selectedInto = nullptr;
        // Stock bitmaps are never tied to one context, so several memory contexts can hold the
        // same one.
        if (!bitmap->stock)
            bitmap->selectedInto = dc;
        dc->bitmap = bitmap;
        return previous;
    }
    case Kind::Brush: {
        Brush* previous = dc->state.brush;
        dc->state.brush = static_cast<Brush*>(selected);
        return previous;
    }
    case Kind::Pen: {
        Pen* previous = dc->state.pen;
        dc->state.pen = static_cast<Pen*>(selected);
        return previous;
    }
    case Kind::Font: {
        Font* previous = dc->state.font;
        dc->state.font = static_cast<Font*>(selected);
        return previous;
    }
    case Kind::Region: {
        // Selecting a region sets the clip; the answer is the region type, as the system does.
        int type = SelectClipRgn(handle, static_cast<HRGN>(object));
        // This is a small number and not an object, so it must not be passed back to SelectObject.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(type));
    }
    case Kind::DC:
        return nullptr;
    }
    return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    // Contexts over a foreign surface or page have no bitmap to report.
    case OBJ_BITMAP: return dc->memory ? dc->bitmap : nullptr;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_PEN: return dc->state.pen;
    case OBJ_FONT: return dc->state.font;
    default: return nullptr;
    }
}

int WINAPI GetDeviceCaps(HDC handle, int index)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return 0;
    cairo_surface_t* surface = dc->Surface();
    switch (index) {
    case TECHNOLOGY: return dc->printing ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return surface ? cairo_image_surface_get_width(surface) : 0;
    case VERTRES: return surface ? cairo_image_surface_get_height(surface) : 0;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // The Windows convention for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    // Printed pages use the same resolution as the display, which matches the size CreateDCW gives
    // its page.
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

// Pushes a copy of the state and returns its level, counted from 1. The selected bitmap is a
// member of the context and not of the state, so saving and restoring do not affect it.
int WINAPI SaveDC(HDC handle)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC handle, int saved)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // With three saved states, -1 gives index 2, the newest, and 1 gives index 0, the oldest. Zero
    // gives -1 and is refused.
    int index = saved < 0 ? count + saved : saved - 1;  // negative: relative to the newest
    if (index < 0 || index >= count)
        return FALSE;
    dc->state = dc->saved[static_cast<size_t>(index)];
    // Drops the restored state and those saved after it. The copy above has to come first, since
    // this destroys its source.
    dc->saved.resize(static_cast<size_t>(index));
    return TRUE;
}

// Shared by the origin setters: member picks the point in the state, and previous, if given,
// receives the old value before the change. With relative set, x and y are added to it.
static BOOL SetPoint(HDC handle, POINT DCState::*member, int x, int y, LPPOINT previous, bool relative)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return FALSE;
    POINT& point = dc->state.*member;
    if (previous)
        *previous = point;
    point = relative ? POINT{point.x + x, point.y + y} : POINT{x, y};
    return TRUE;
}

static BOOL GetPoint(HDC handle, POINT DCState::*member, LPPOINT out)
{
    DC* dc = LookupDC(handle);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*member;
    return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DCState::windowOrg, x, y, previous, false);
}
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &DCState::windowOrg, origin); }
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DCState::viewportOrg, x, y, previous, false);
}
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &DCState::viewportOrg, origin); }
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return SetPoint(dc, &DCState::viewportOrg, dx, dy, previous, true);
}
BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DCState::brushOrg, x, y, previous, false);
}

// Converts in place, forwards with sign 1 and back with -1. With a viewport origin of 10 and a
// window origin of 3, logical 5 becomes 12, and 12 becomes 5 again. The context's own originX and
// originY take no part, so device coordinates are relative to that origin.
static BOOL MapPoints(HDC handle, LPPOINT points, int count, int sign)
{
    DC* dc = LookupDC(handle);
    if (!dc || (!points && count > 0))
        return FALSE;
    int dx = dc->state.viewportOrg.x - dc->state.windowOrg.x;
    int dy = dc->state.viewportOrg.y - dc->state.windowOrg.y;
    for (int i = 0; i < count; ++i) {
        points[i].x += sign * dx;
        points[i].y += sign * dy;
    }
    return TRUE;
}

BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count) { return MapPoints(dc, points, count, 1); }
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count) { return MapPoints(dc, points, count, -1); }

static int ClipType(const RECT& r) { return IsEmpty(r) ? NULLREGION : SIMPLEREGION; }

// Gives the visible area in logical coordinates, by taking off the same offsets that BeginDrawing
// translates by. It covers the surface and target limits as well as the selected clip.
int WINAPI GetClipBox(HDC handle, LPRECT rect)
{
    DC* dc = LookupDC(handle);
    if (!dc || !rect)
        return ERROR;
    RECT clip = dc->SurfaceClip();
    if (IsEmpty(clip)) {
        *rect = {0, 0, 0, 0};
        return NULLREGION;
    }
    int dx = dc->OffsetX();
    int dy = dc->OffsetY();
    *rect = {clip.left - dx, clip.top - dy, clip.right - dx, clip.bottom - dy};
    return SIMPLEREGION;
}

int WINAPI IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return ERROR;
    // The clip is kept in device coordinates, as the system keeps it: later origin changes
    // do not move it.
    int dx = dc->state.viewportOrg.x - dc->state.windowOrg.x;
    int dy = dc->state.viewportOrg.y - dc->state.windowOrg.y;
    RECT device{left + dx, top + dy, right + dx, bottom + dy};
    // Repeated calls can only shrink the clip; SelectClipRgn or RestoreDC is needed to widen it
    // again.
    dc->state.clip = dc->state.hasClip ? Intersect(dc->state.clip, device) : device;
    dc->state.hasClip = true;
    // Describes the selected clip alone: a rectangle wholly off the surface still counts as
    // SIMPLEREGION here, while GetClipBox reports NULLREGION.
    return ClipType(dc->state.clip);
}

int WINAPI SelectClipRgn(HDC handle, HRGN regionHandle)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return ERROR;
    // A null region removes the selected clip. The target clip given at creation still applies.
    if (!regionHandle) {
        dc->state.hasClip = false;
        return SIMPLEREGION;
    }
    auto* region = LookupAs<Region>(regionHandle, Kind::Region);
    if (!region)
        return ERROR;
    // Region coordinates are device coordinates.
    dc->state.hasClip = true;
    // Replaces the earlier clip instead of intersecting with it. The rectangle is copied, so later
    // changes to the region do not reach the context.
    dc->state.clip = region->rect;
    return ClipType(region->rect);
}

int WINAPI SetBkMode(HDC handle, int mode)
{
    DC* dc = LookupDC(handle);
    // An unknown mode changes nothing and returns 0, the same answer as for a bad handle.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = dc->state.bkMode;
    dc->state.bkMode = mode;
    return previous;
}

int WINAPI GetBkMode(HDC handle)
{
    DC* dc = LookupDC(handle);
    return dc ? dc->state.bkMode : 0;
}

static COLORREF SetColor(HDC handle, COLORREF DCState::*member, COLORREF color)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return CLR_INVALID;
    COLORREF previous = dc->state.*member;
    // The top byte is dropped, so 0xFF112233 is stored as 0x112233. A colour set here can
    // therefore not be mistaken for CLR_INVALID when it is read back.
    dc->state.*member = color & 0x00FFFFFF;
    return previous;
}

static COLORREF GetColor(HDC handle, COLORREF DCState::*member)
{
    DC* dc = LookupDC(handle);
    return dc ? dc->state.*member : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) { return SetColor(dc, &DCState::bkColor, color); }
COLORREF WINAPI GetBkColor(HDC dc) { return GetColor(dc, &DCState::bkColor); }
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) { return SetColor(dc, &DCState::textColor, color); }
COLORREF WINAPI GetTextColor(HDC dc) { return GetColor(dc, &DCState::textColor); }

// The pointer is borrowed: no reference is added, so the caller must not destroy the surface.
cairo_surface_t* GetDCSurface(HDC handle)
{
    DC* dc = LookupDC(handle);
    return dc ? dc->Surface() : nullptr;
}

// Gives outside drawing code what BeginDrawing uses: the surface, the offset to add to logical
// coordinates and the clip in surface pixels. On false, mapping is left untouched. True does not
// promise a visible area, as the clip may be empty.
bool GetDCSurfaceMapping(HDC handle, DCSurfaceMapping* mapping)
{
    DC* dc = LookupDC(handle);
    if (!dc || !mapping || !dc->Surface())
        return false;
    mapping->surface = dc->Surface();
    mapping->offsetX = dc->OffsetX();
    mapping->offsetY = dc->OffsetY();
    mapping->clip = dc->SurfaceClip();
    return true;
}

// A handle that is not found counts as not printing.
bool IsPrintingDC(HDC handle)
{
    DC* dc = LookupDC(handle);
    return dc && dc->printing;
}
