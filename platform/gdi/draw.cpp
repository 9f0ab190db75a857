// Drawing on device contexts: blits, fills, outlines, lines and single pixels.
// Blits copy pixels exactly (alpha included); brushes and pens paint opaque colour.
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/surface_dc.h"

#include <cmath>
#include <cstring>

using namespace gdi;

namespace {

// Sets the brush as the source: solid colour, or the pattern tiled from the brush origin
// (device coordinates, so the tiling lines up across separately drawn pieces).
bool SetBrushSource(cairo_t* cr, DC* dc, Brush* brush)
{
    if (!brush || brush->style == BS_NULL)
        return false;
    // A BS_PATTERN brush without a pattern surface skips this branch and paints its plain colour.
    if (brush->style == BS_PATTERN && brush->pattern) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(brush->pattern);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_matrix_t matrix;
        // user space is logical; device (brushOrg) = logical (brushOrg − viewport + window)
        double ox = dc->state.brushOrg.x - dc->state.viewportOrg.x + dc->state.windowOrg.x;
        // The pattern matrix maps user space to pattern space, hence the negated offset. With
        // brushOrg.y 10, viewportOrg.y 4 and windowOrg.y 0, oy is 6, so logical row 6 reads
        // pattern row 0.
        double oy = dc->state.brushOrg.y - dc->state.viewportOrg.y + dc->state.windowOrg.y;
        cairo_matrix_init_translate(&matrix, -ox, -oy);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr, pattern);
        // The context holds its own reference to the pattern, so this only drops ours.
        cairo_pattern_destroy(pattern);
        return true;
    }
    SetSourceColor(cr, brush->color);
    return true;
}

RECT Normalized(int left, int top, int right, int bottom)
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Paints r, in logical coordinates, with the brush. False means the brush is missing or BS_NULL; a
// context with nothing to draw on counts as success.
bool FillWithBrush(DC* dc, const RECT& r, Brush* brush)
{
    cairo_t* cr = BeginDrawing(dc);
    if (!cr)
        return true;  // nothing visible to paint is not a failure
    bool painted = SetBrushSource(cr, dc, brush);
    if (painted) {
        // SOURCE replaces the destination pixels, alpha included, where the default operator would
        // blend a translucent pattern over them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return painted;
}

// Copies src (w × h at sx, sy of the source surface) scaled into the destination rectangle.
bool Blit(DC* dest, int x, int y, int width, int height, DC* src, int srcX, int srcY, int srcWidth, int srcHeight)
{
    cairo_surface_t* from = src->Surface();
    if (!from)
        return false;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return true;
    // Mirroring blits are not used by the client.
    if ((width < 0) != (srcWidth < 0) || (height < 0) != (srcHeight < 0))
        return false;
    // The signs of both widths agree here, so flipping both keeps the orientation. With x 10,
    // width −4, srcX 20 and srcWidth −4, the copy becomes x 6, srcX 16 and width 4 on both sides.
    // The origins must move before the widths change sign.
    if (width < 0) {
        x += width, width = -width, srcX += srcWidth, srcWidth = -srcWidth;
    }
    if (height < 0) {
        y += height, height = -height, srcY += srcHeight, srcHeight = -srcHeight;
    }
    // Source rectangle on the source surface, cut to the pixels that exist there.
    double sx0 = srcX + src->OffsetX();
    double sy0 = srcY + src->OffsetY();
    double scaleX = double(width) / srcWidth;
    double scaleY = double(height) / srcHeight;
    RECT available = src->SurfaceClip();
    // A memory context offers its whole bitmap as source, whatever clip is set on it; other
    // contexts offer only their surface clip.
    if (src->memory) {
        available = {0, 0, cairo_image_surface_get_width(from), cairo_image_surface_get_height(from)};
    }
    // Destination rectangle (logical) that maps onto available source pixels.
    double left = std::max<double>(x, x + (available.left - sx0) * scaleX);
    // With y 100, scaleY 2, sy0 −5 and available.top 0, top becomes 110: the first ten destination
    // rows have no source pixels and stay untouched.
    double top = std::max<double>(y, y + (available.top - sy0) * scaleY);
    double right = std::min<double>(x + width, x + (available.right - sx0) * scaleX);
    double bottom = std::min<double>(y + height, y + (available.bottom - sy0) * scaleY);
    if (right <= left || bottom <= top)
        return true;

    cairo_t* cr = BeginDrawing(dest);
    if (!cr)
        return true;
    cairo_surface_t* source = from;
    bool temporary = from == dest->Surface();
    // The copy has the full size of the surface, so sx0 and sy0 stay valid for either source.
    if (temporary) {
        // Overlapping copies within one surface read the pixels as they were before the blit.
        source = NewSurface(cairo_image_surface_get_width(from), cairo_image_surface_get_height(from));
        cairo_t* copy = cairo_create(source);
        cairo_set_source_surface(copy, from, 0, 0);
        cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
        cairo_paint(copy);
        cairo_destroy(copy);
    }
    cairo_rectangle(cr, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
                    std::ceil(bottom) - std::floor(top));
    // The clip is set before the translate and scale below, while user space is still logical. Its
    // edges are rounded outward to whole pixels, so no edge pixel is only partly covered.
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scaleX, scaleY);
    // After the scaling one user unit is one source pixel, so this offset puts source pixel (sx0,
    // sy0) at the destination origin.
    cairo_set_source_surface(cr, source, -sx0, -sy0);
    bool exact = width == srcWidth && height == srcHeight;
    // Unscaled copies must not be filtered, or pixels would no longer arrive exactly as they were.
    cairo_pattern_set_filter(cairo_get_source(cr), exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Filtering near the border would otherwise mix in transparent pixels from outside the source;
    // PAD repeats the edge pixels instead.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The other source is borrowed from its context and must not be destroyed here.
    if (temporary)
        cairo_surface_destroy(source);
    return true;
}

bool Fill(DC* dc, int x, int y, int width, int height, COLORREF color)
{
    // A temporary brush on the stack, never registered as a handle. Its defaults are BS_SOLID and
    // no pattern, so only the colour needs setting.
    Brush brush;
    brush.color = color;
    return FillWithBrush(dc, Normalized(x, y, x + width, y + height), &brush);
}

}  // namespace

BOOL WINAPI StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop)
{
    DC* dest = LookupDC(destHandle);
    if (!dest)
        return FALSE;
    // Only SRCCOPY looks at the source handle; the fills accept a null one, which PatBlt relies
    // on.
    switch (rop) {
    case SRCCOPY: {
        DC* src = LookupDC(srcHandle);
        return src && Blit(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight);
    }
    case BLACKNESS: return Fill(dest, x, y, width, height, RGB(0, 0, 0));
    case WHITENESS: return Fill(dest, x, y, width, height, RGB(255, 255, 255));
    case PATCOPY:
        // Uses the brush selected into the destination; with a BS_NULL brush the call returns
        // FALSE.
        return FillWithBrush(dest, Normalized(x, y, x + width, y + height), dest->state.brush);
    default:
        return FALSE;  // the other raster operations are not used by the client
    }
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    // Equal sizes on both sides give a scale of 1, so Blit takes its exact, unfiltered path.
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (rop == SRCCOPY)
        return FALSE;
    return StretchBlt(dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

// The four sides of r, width pixels thick, inside r.
static bool FillFrame(DC* dc, const RECT& r, int width, Brush* brush)
{
    // For r = {0, 0, 10, 6} and width 1 the sides are {0,0,10,1}, {0,5,10,6}, {0,0,1,6} and
    // {9,0,10,6}. The corners are painted twice, which changes nothing because fills replace
    // pixels and patterns share one origin.
    const RECT sides[4] = {{r.left, r.top, r.right, r.top + width},
                           {r.left, r.bottom - width, r.right, r.bottom},
                           {r.left, r.top, r.left + width, r.bottom},
                           {r.right - width, r.top, r.right, r.bottom}};
    for (const RECT& side : sides)
        if (!FillWithBrush(dc, side, brush))
            return false;
    return true;
}

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DC* dc = LookupDC(handle);
    Brush* brush = LookupBrush(brushHandle);
    if (!dc || !rect || !brush)
        return 0;
    // The rectangle is not normalized, so one with swapped edges counts as empty and paints
    // nothing.
    if (IsEmpty(*rect))
        return 1;
    return FillWithBrush(dc, *rect, brush) ? 1 : 0;
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DC* dc = LookupDC(handle);
    Brush* brush = LookupBrush(brushHandle);
    if (!dc || !rect || !brush)
        return 0;
    if (IsEmpty(*rect))
        return 1;
    return FillFrame(dc, *rect, 1, brush) ? 1 : 0;
}

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return FALSE;
    RECT r = Normalized(left, top, right, bottom);
    if (IsEmpty(r))
        return TRUE;
    // The interior is filled first over the whole rectangle, so that the outline ends up on top.
    Brush* brush = dc->state.brush;
    if (brush && brush->style != BS_NULL)
        FillWithBrush(dc, r, brush);
    Pen* pen = dc->state.pen;
    // The pen width is capped at the shorter side: a pen of 10 on a 20 × 4 rectangle gives strips
    // of 4, which stay inside it.
    if (pen && pen->style != PS_NULL) {
        // The outline lies inside the rectangle, as the system draws it with a one-pixel pen.
        int w = std::min<int>(pen->width, std::min(r.right - r.left, r.bottom - r.top));
        Brush outline;
        outline.color = pen->color;
        FillFrame(dc, r, w, &outline);
    }
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.penPos;
    dc->state.penPos = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y)
{
    DC* dc = LookupDC(handle);
    if (!dc)
        return FALSE;
    POINT from = dc->state.penPos;
    // The position moves even when a null pen or an empty clip means nothing is drawn, so a chain
    // of LineTo calls stays connected.
    dc->state.penPos = {x, y};
    Pen* pen = dc->state.pen;
    if (!pen || pen->style == PS_NULL)
        return TRUE;
    cairo_t* cr = BeginDrawing(dc);
    if (!cr)
        return TRUE;
    SetSourceColor(cr, pen->color);
    // Without antialiasing each pixel is either fully painted or left alone.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, pen->width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Pixel centres: a one-pixel line from (x0,y) to (x1,y) covers the pixels x0 .. x1−1.
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, x + 0.5, y + 0.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return TRUE;
}

// Returns the address of a logical point's pixel in the surface memory, or null when it lies
// outside the clip. Callers that write through it must mark the surface dirty afterwards.
static uint32_t* PixelAt(DC* dc, int x, int y)
{
    cairo_surface_t* surface = dc->Surface();
    if (!surface)
        return nullptr;
    int sx = x + dc->OffsetX();
    int sy = y + dc->OffsetY();
    RECT clip = dc->SurfaceClip();
    if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom)
        return nullptr;
    // Pending cairo drawing has to reach the memory before it is accessed directly.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride counts bytes, so the row is found on a byte pointer; sx is then added in whole
    // 32-bit pixels.
    return reinterpret_cast<uint32_t*>(data + sy * cairo_image_surface_get_stride(surface)) + sx;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y)
{
    DC* dc = LookupDC(handle);
    uint32_t* pixel = dc ? PixelAt(dc, x, y) : nullptr;
    if (!pixel)
        return CLR_INVALID;
    uint32_t value = *pixel;
    unsigned a = value >> 24;
    // Undoes the alpha premultiplication, rounding to nearest: a stored 64 with alpha 128 gives
    // (16320 + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero, and the cap
    // covers channels larger than their alpha.
    auto channel = [a](unsigned premultiplied) -> unsigned {
        return a == 0 ? 0 : std::min(255u, (premultiplied * 255 + a / 2) / a);
    };
    return RGB(channel((value >> 16) & 0xFF), channel((value >> 8) & 0xFF), channel(value & 0xFF));
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color)
{
    DC* dc = LookupDC(handle);
    uint32_t* pixel = dc ? PixelAt(dc, x, y) : nullptr;
    if (!pixel)
        return CLR_INVALID;
    *pixel = 0xFF000000u | (uint32_t(GetRValue(color)) << 16) | (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
    // Tells cairo that the pixels changed behind its back, so it drops anything it cached from
    // them.
    cairo_surface_mark_dirty(dc->Surface());
    // With the top byte cleared, a successful result can never equal CLR_INVALID.
    return color & 0x00FFFFFF;
}
