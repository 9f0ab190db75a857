// GDI+ drawing with cairo (images, brushes) and pango (text).
#include "platform/gdiplus/graphics.h"
#include "platform/core/cstring.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdiplus/gdiplus_internal.h"
#include "platform/gdiplus/string_format.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace Gdiplus {

namespace {

// Matrix results can leave 0..1, so the value is clamped before scaling; 0.5 gives 127.5, which
// rounds to 128, and 1.3 gives 255.
BYTE ToByte(double v) { return static_cast<BYTE>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// The pixels of box (x, y, w, h) of source with the colour matrix applied to each
// un-premultiplied pixel; null when memory runs out.
cairo_surface_t* ApplyColorMatrix(cairo_surface_t* source, int x, int y, int w, int h, const ColorMatrix& cm,
                                  ColorMatrixFlags flags)
{
    // The box must lie inside source, as the loops below do no bounds checks; DrawImageMapped cuts
    // it to the image first. The caller owns the returned surface and destroys it.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        // Cairo hands back an error surface rather than null on failure, and that object still has
        // to be released.
        cairo_surface_destroy(out);
        return nullptr;
    }
    // Pending cairo drawing must reach the pixel memory before it is read directly;
    // cairo_surface_mark_dirty below is the matching step after writing.
    cairo_surface_flush(source);
    const unsigned char* in = cairo_image_surface_get_data(source);
    int inStride = cairo_image_surface_get_stride(source);
    unsigned char* dst = cairo_image_surface_get_data(out);
    int outStride = cairo_image_surface_get_stride(out);
    for (int row = 0; row < h; ++row) {
        // Strides count bytes, so the row is found on the byte pointer and only then cast to
        // 32-bit pixels; x is added after the cast and so counts pixels.
        auto* from = reinterpret_cast<const uint32_t*>(in + (y + row) * inStride) + x;
        auto* to = reinterpret_cast<uint32_t*>(dst + row * outStride);
        for (int col = 0; col < w; ++col) {
            uint32_t p = from[col];
            unsigned a = p >> 24;
            double v[4] = {0, 0, 0, a / 255.0};
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // fail, so it enters the matrix as all zeros.
            if (a) {
                for (int c = 0; c < 3; ++c) {
                    unsigned premultiplied = (p >> (16 - 8 * c)) & 0xFF;
                    // Divides the alpha back out with rounding: a stored 64 at alpha 128 gives
                    // (16320 + 64) / 128 = 128. The cap at 255 covers a component larger than its
                    // alpha.
                    v[c] = std::min(255u, (premultiplied * 255 + a / 2) / a) / 255.0;
                }
            }
            bool gray = v[0] == v[1] && v[1] == v[2];
            double r[4];
            for (int j = 0; j < 4; ++j) {
                // With this flag, pixels whose red, green and blue are equal keep their values,
                // alpha included; fully transparent pixels count as gray here.
                if (flags == ColorMatrixFlagsSkipGrays && gray) {
                    r[j] = v[j];
                    continue;
                }
                // The pixel is a row vector multiplied by the matrix, with row 4 as a constant
                // offset: 0.2 in m[4][0] adds 0.2 to red whatever the pixel holds. Column 4 is not
                // read.
                r[j] = cm.m[4][j];
                for (int i = 0; i < 4; ++i)
                    r[j] += v[i] * cm.m[i][j];
            }
            BYTE na = ToByte(r[3]);
            // Cairo's ARGB32 stores colour multiplied by alpha, so each result is clamped,
            // multiplied by the new alpha and rounded: 128 at alpha 128 gives (16384 + 127) / 255
            // = 64. This also keeps every component at or below alpha.
            auto pre = [na](double c) -> uint32_t { return (ToByte(c) * na + 127) / 255; };
            to[col] = (uint32_t(na) << 24) | (pre(r[0]) << 16) | (pre(r[1]) << 8) | pre(r[2]);
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

// True when the matrix only moves by whole pixels. The comparisons are exact on purpose: an offset
// of 10.5 or a scale of 1.001 needs resampling.
bool IsIntegerTranslation(const cairo_matrix_t& m)
{
    return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
}

// Both bilinear and low quality share one cairo filter, and the four high-quality and bicubic
// modes share another; the default mode falls through to CAIRO_FILTER_GOOD.
cairo_filter_t FilterFor(InterpolationMode mode)
{
    switch (mode) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeLowQuality:
    case InterpolationModeBilinear: return CAIRO_FILTER_BILINEAR;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBilinear:
    case InterpolationModeHighQualityBicubic:
    case InterpolationModeBicubic: return CAIRO_FILTER_BEST;
    default: return CAIRO_FILTER_GOOD;
    }
}

}  // namespace

Graphics::Graphics(HDC dc)
{
    // The base constructor has already recorded GdiplusNotInitialized if GDI+ is not running.
    // Returning here leaves m_target null, which Begin checks before drawing.
    if (m_lastStatus != Ok)
        return;
    DCSurfaceMapping mapping;
    if (!GetDCSurfaceMapping(dc, &mapping)) {
        SetStatus(InvalidParameter);
        return;
    }
    // The Graphics takes its own reference, which the destructor releases. Offsets and clip are
    // copied once, so later changes to the context's origins or clip do not reach this object.
    m_target = cairo_surface_reference(mapping.surface);
    m_offsetX = mapping.offsetX;
    m_offsetY = mapping.offsetY;
    m_clip[0] = mapping.clip.left;
    m_clip[1] = mapping.clip.top;
    m_clip[2] = mapping.clip.right;
    m_clip[3] = mapping.clip.bottom;
}

// Draws straight into the image's surface, holding a reference so the surface outlives the Image
// if need be. The offsets stay zero and the clip is the whole image.
Graphics::Graphics(Image* image)
{
    if (m_lastStatus != Ok)
        return;
    if (!image || !image->Surface()) {
        SetStatus(InvalidParameter);
        return;
    }
    m_target = cairo_surface_reference(image->Surface());
    m_clip[2] = static_cast<int>(image->GetWidth());
    m_clip[3] = static_cast<int>(image->GetHeight());
}

Graphics::~Graphics()
{
    // The target is null when construction failed. Otherwise drawing is flushed before this
    // object's reference is dropped, so code reading the pixels directly sees it.
    if (m_target) {
        cairo_surface_flush(m_target);
        cairo_surface_destroy(m_target);
    }
}

// Each drawing call gets a fresh context built from the current members, so no cairo state leaks
// from one call to the next. The caller must destroy the result.
cairo_t* Graphics::Begin() const
{
    // Checked on every call, not just at construction, because GDI+ may have been shut down since.
    if (!detail::IsRunning()) {
        SetStatus(GdiplusNotInitialized);
        return nullptr;
    }
    if (!m_target) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    cairo_t* cr = cairo_create(m_target);
    // The clip is set before any transform because m_clip is in target pixels; after the translate
    // it would move with the offset. Right and bottom are exclusive edges, so width is right minus
    // left.
    cairo_rectangle(cr, m_clip[0], m_clip[1], m_clip[2] - m_clip[0], m_clip[3] - m_clip[1]);
    cairo_clip(cr);
    cairo_translate(cr, m_offsetX, m_offsetY);
    cairo_matrix_t world;
    cairo_matrix_init(&world, m_world[0], m_world[1], m_world[2], m_world[3], m_world[4], m_world[5]);
    // cairo_transform puts the world matrix in front of the offset: with a world scale of 2 and an
    // offset of 10, world x 5 lands on 5 * 2 + 10 = 20.
    cairo_transform(cr, &world);
    cairo_set_operator(cr, m_compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    bool smooth = m_smoothing == SmoothingModeAntiAlias || m_smoothing == SmoothingModeHighQuality;
    // This governs the edges of shapes and clips; text smoothing is chosen separately, in
    // NewTextLayout.
    cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    return cr;
}

Status Graphics::Clear(const Color& color)
{
    cairo_t* cr = Begin();
    if (!cr)
        return GetLastStatus();
    // Replaces the operator chosen by Begin, so a half-transparent colour overwrites the old
    // pixels, alpha included, instead of blending. The paint fills the whole clip whatever the
    // world transform.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Ok;
}

// All DrawImage overloads end here. affine holds xx, yx, xy, yy, x0, y0 and maps pixels counted
// from the source rectangle's corner to world coordinates; the colour matrix, if there is one, is
// applied to a temporary copy first.
Status Graphics::DrawImageMapped(Image* image, double srcX, double srcY, double srcW, double srcH,
                                 const double affine[6], const ImageAttributes* attributes)
{
    if (!image || !image->Surface() || srcW <= 0 || srcH <= 0)
        return SetStatus(InvalidParameter);
    cairo_t* cr = Begin();
    if (!cr)
        return m_lastStatus;
    cairo_surface_t* source = image->Surface();
    double originX = 0, originY = 0;  // image position of source's (0,0)
    cairo_surface_t* adjusted = nullptr;
    if (const ColorMatrix* matrix = attributes ? attributes->BitmapMatrix() : nullptr) {
        // Only the pixels that can show are recoloured: the source rectangle, cut to the image.
        int x0 = std::max(0, static_cast<int>(std::floor(srcX)));
        // Floor and ceil take in partly covered pixels: a source from 2.5 to 6.5 uses columns 2 up
        // to, but not including, 7.
        int y0 = std::max(0, static_cast<int>(std::floor(srcY)));
        int x1 = std::min<int>(static_cast<int>(image->GetWidth()), static_cast<int>(std::ceil(srcX + srcW)));
        int y1 = std::min<int>(static_cast<int>(image->GetHeight()), static_cast<int>(std::ceil(srcY + srcH)));
        // A source rectangle wholly outside the image has nothing to recolour, so this counts as
        // success with nothing drawn. The context still has to be released on this path.
        if (x1 <= x0 || y1 <= y0) {
            cairo_destroy(cr);
            return Ok;
        }
        adjusted = ApplyColorMatrix(source, x0, y0, x1 - x0, y1 - y0, *matrix, attributes->BitmapMatrixFlags());
        if (!adjusted) {
            cairo_destroy(cr);
            return SetStatus(OutOfMemory);
        }
        source = adjusted;
        // Pixel (0,0) of the recoloured copy is pixel (x0, y0) of the image; the origin carries
        // that shift into the source placement below.
        originX = x0;
        originY = y0;
    }
    cairo_matrix_t map;
    cairo_matrix_init(&map, affine[0], affine[1], affine[2], affine[3], affine[4], affine[5]);
    cairo_transform(cr, &map);
    // User space is now the source rectangle's pixel space, relative to its corner.
    cairo_rectangle(cr, 0, 0, srcW, srcH);
    // Cairo intersects this with the clip from Begin, so the paint below covers just the source
    // rectangle's image on the target and cannot go past the target's clip.
    cairo_clip(cr);
    // Places the surface so that the source corner falls on user (0,0). With srcX 2.5 and a
    // recoloured copy starting at column 2, the offset is 2 - 2.5 = -0.5.
    cairo_set_source_surface(cr, source, originX - srcX, originY - srcY);
    cairo_matrix_t total;
    cairo_get_matrix(cr, &total);
    // The total matrix includes target offset, world transform and affine. When every pixel lands
    // exactly on a target pixel, nearest sampling copies it unchanged whatever interpolation mode
    // is set.
    bool exact = IsIntegerTranslation(total) && srcX == std::floor(srcX) && srcY == std::floor(srcY);
    cairo_pattern_set_filter(cairo_get_source(cr), exact ? CAIRO_FILTER_NEAREST : FilterFor(m_interpolation));
    // When resampling, padding repeats the image's edge pixels; without it the filter would mix in
    // transparency from beyond the border and fade the edges.
    cairo_pattern_set_extend(cairo_get_source(cr), exact ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Released after the context, whose source pattern also held a reference to it.
    if (adjusted)
        cairo_surface_destroy(adjusted);
    return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    // The casts select the REAL overload; with plain INT arguments this call would resolve to
    // itself and recurse without end.
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    // Checked here because the image's size is read before the shared code gets to test the
    // pointer.
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImage(image, x, y, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height)
{
    return DrawImage(image, RectF(REAL(x), REAL(y), REAL(width), REAL(height)));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& dest)
{
    return DrawImage(image, RectF(REAL(dest.X), REAL(dest.Y), REAL(dest.Width), REAL(dest.Height)));
}

Status Graphics::DrawImage(Image* image, const RectF& dest)
{
    if (!image)
        return SetStatus(InvalidParameter);
    // The whole image is the source. An image of zero width or height is then refused by the
    // source size check in the overload called.
    return DrawImage(image, dest, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback, void* data)
{
    return DrawImage(image, RectF(REAL(dest.X), REAL(dest.Y), REAL(dest.Width), REAL(dest.Height)), REAL(srcX),
                     REAL(srcY), REAL(srcWidth), REAL(srcHeight), srcUnit, attributes, callback, data);
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback, void* data)
{
    if (srcUnit != UnitPixel)
        return SetStatus(NotImplemented);  // the skin measures its pictures in pixels only
    // The callback is asked once, before any drawing, and a nonzero answer cancels the call; it is
    // not polled while pixels are drawn.
    if (callback && callback(data))
        return SetStatus(Aborted);
    if (srcWidth <= 0 || srcHeight <= 0)
        return SetStatus(InvalidParameter);
    // Scale and move only: 50 source pixels into a width of 100 give xx = 2, so source column 25
    // lands at dest.X + 50.
    const double affine[6] = {dest.Width / srcWidth, 0, 0, dest.Height / srcHeight, dest.X, dest.Y};
    return DrawImageMapped(image, srcX, srcY, srcWidth, srcHeight, affine, attributes);
}

Status Graphics::DrawImage(Image* image, const Point* points, INT count)
{
    if (!points || count != 3)
        return SetStatus(InvalidParameter);
    const PointF f[3] = {{REAL(points[0].X), REAL(points[0].Y)},
                         {REAL(points[1].X), REAL(points[1].Y)},
                         {REAL(points[2].X), REAL(points[2].Y)}};
    return DrawImage(image, f, 3);
}

Status Graphics::DrawImage(Image* image, const PointF* p, INT count)
{
    if (!image || !p || count != 3)  // four points (perspective) are not supported by GDI+ either
        return SetStatus(InvalidParameter);
    double w = image->GetWidth(), h = image->GetHeight();
    if (w == 0 || h == 0)
        return SetStatus(InvalidParameter);
    // One step right in the image moves by (p1 - p0) / w and one step down by (p2 - p0) / h. With
    // w = 10, p0 = (0,0) and p1 = (20,0), xx is 2 and yx is 0. The fourth corner follows as p1 +
    // p2 - p0.
    const double affine[6] = {(p[1].X - p[0].X) / w, (p[1].Y - p[0].Y) / w, (p[2].X - p[0].X) / h,
                              (p[2].Y - p[0].Y) / h, p[0].X, p[0].Y};
    return DrawImageMapped(image, 0, 0, w, h, affine, nullptr);
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height)
{
    return FillRectangle(brush, RectF(REAL(x), REAL(y), REAL(width), REAL(height)));
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    return FillRectangle(brush, RectF(x, y, width, height));
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& r)
{
    return FillRectangle(brush, RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)));
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& r)
{
    if (!brush)
        return SetStatus(InvalidParameter);
    // GetLastStatus also resets the brush's own status to Ok, so the failure passes from the brush
    // to this Graphics.
    if (Status status = brush->GetLastStatus(); status != Ok)
        return SetStatus(status);
    cairo_t* cr = Begin();
    if (!cr)
        return m_lastStatus;
    // The brush is installed as cairo's source before the size test, so a brush that cannot be
    // applied is reported even for an empty rectangle.
    if (!brush->Apply(cr)) {
        cairo_destroy(cr);
        return SetStatus(InvalidParameter);
    }
    // A rectangle with zero or negative width or height fills nothing and still returns Ok.
    if (r.Width > 0 && r.Height > 0) {
        cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return Ok;
}

namespace {

// A pango layout of the text in the font, smoothed unless the text hint asks for single bits.
PangoLayout* NewTextLayout(cairo_t* cr, const Font* font, const std::string& utf8, bool aliased)
{
    // The caller owns the layout and releases it with g_object_unref.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The layout must be told that its context's options changed, or it could go on using results
    // worked out with the old ones.
    pango_layout_context_changed(layout);
    PangoFontDescription* desc = font->NewDescription();
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Pango's font description has no underline or strikeout, so these two styles travel as text
    // attributes. With no range set they cover the whole text.
    if (font->GetStyle() & (FontStyleUnderline | FontStyleStrikeout)) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font->GetStyle() & FontStyleUnderline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font->GetStyle() & FontStyleStrikeout)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        // The layout keeps its own reference to the list, so the local one is dropped; the
        // attributes inserted above belong to the list.
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    // The length is in UTF-8 bytes, not characters.
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    return layout;
}

// Wrapping, trimming and alignment within the box's width; true when the width limits the
// layout (pango then aligns the lines itself).
bool FitLayoutToBox(PangoLayout* layout, const StringFormat* format, const RectF& box)
{
    StringTrimming trimming = format->GetTrimming();
    bool ellipsis = trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord ||
                    trimming == StringTrimmingEllipsisPath;
    bool wrap = !(format->GetFormatFlags() & StringFormatFlagsNoWrap);
    // Without a positive width, or with neither wrapping nor an ellipsis, the layout stays
    // unlimited and the caller must align it itself.
    if (!(box.Width > 0 && (wrap || ellipsis)))
        return false;
    // Pango measures in units of 1/PANGO_SCALE pixel, with 1024 to a pixel, so a width of 100
    // becomes 102400. The character trimming modes also let an overlong word break inside itself.
    pango_layout_set_width(layout, static_cast<int>(box.Width * PANGO_SCALE));
    pango_layout_set_wrap(layout, trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingCharacter
                                      ? PANGO_WRAP_WORD_CHAR
                                      : PANGO_WRAP_WORD);
    // With NoWrap the height passed is 0, which Pango takes as a single line; a positive height is
    // a limit in Pango units.
    if (ellipsis) {
        pango_layout_set_ellipsize(layout, trimming == StringTrimmingEllipsisPath ? PANGO_ELLIPSIZE_MIDDLE
                                                                                 : PANGO_ELLIPSIZE_END);
        // Wrapped text keeps the lines that fit the rectangle's height; the last of them ends in
        // the ellipsis.
        pango_layout_set_height(layout, wrap && box.Height > 0 ? static_cast<int>(box.Height * PANGO_SCALE) : 0);
    }
    static const PangoAlignment align[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};
    // The alignment value is used directly as an index, so the table must keep the near, centre,
    // far order of StringAlignment.
    pango_layout_set_alignment(layout, align[format->GetAlignment()]);
    return true;
}

// Where an extent of this size starts along a span, for near, centre and far alignment.
double Aligned(double start, double span, double size, StringAlignment alignment)
{
    // With start 10, span 100 and size 40, centre gives 40 and far gives 70. A zero span makes
    // start an anchor point: centre gives -10 and far gives -30.
    if (alignment == StringAlignmentCenter)
        return start + (span - size) / 2.0;
    if (alignment == StringAlignmentFar)
        return start + span - size;
    return start;
}

} // namespace

// Shared by drawing and measuring so both use the same layout: a non-null measure receives the
// bounds and nothing is drawn, otherwise brush is required. A length of -1 means null-terminated
// text; anything lower is refused.
Status Graphics::Text(const WCHAR* text, INT length, const Font* font, const RectF& box, const StringFormat* format,
                      const Brush* brush, RectF* measure) const
{
    if (!text || !font || (!measure && !brush) || length < -1)
        return SetStatus(InvalidParameter);
    if (!font->IsAvailable())
        return SetStatus(InvalidParameter);
    if (brush && brush->GetLastStatus() != Ok)
        return SetStatus(InvalidParameter);
    // Measuring needs a context too, since the layout is created from it, and so it fails in the
    // same way as drawing when there is no usable target.
    cairo_t* cr = Begin();
    if (!cr)
        return m_lastStatus;
    if (!format)
        format = StringFormat::GenericDefault();
    size_t count = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    bool aliased = m_textHint == TextRenderingHintSingleBitPerPixel || m_textHint == TextRenderingHintSingleBitPerPixelGridFit;
    PangoLayout* layout = NewTextLayout(cr, font, WideToUtf8(std::wstring(text, count)), aliased);
    bool widthLimited = FitLayoutToBox(layout, format, box);

    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // When the width limits the layout, Pango aligns each line inside it and the layout starts at
    // box.X; otherwise the block is placed here as a whole. A negative box width counts as zero.
    double x = widthLimited ? box.X
                            : Aligned(box.X, box.Width > 0 ? box.Width : 0, logical.width, format->GetAlignment());
    double height = logical.height;
    double y = Aligned(box.Y, box.Height > 0 ? box.Height : 0, height, format->GetLineAlignment());

    if (measure) {
        // Bounds are cut to the box vertically. Text 30 high centred in a box at 0 with height 20
        // starts at -5, and is reported as top 0, height 20. logical.x is added below because
        // Pango's own alignment shows up there: 40 wide text centred in 100 has logical.x 30.
        double top = std::max<double>(y, box.Y);
        double bottom = box.Height > 0 ? std::min<double>(y + height, box.Y + box.Height) : y + height;
        *measure = RectF(REAL(x + logical.x), REAL(top), REAL(logical.width), REAL(std::max(0.0, bottom - top)));
    } else {
        // Clipping needs both dimensions to be positive, so text drawn at a point is never cut by
        // its empty box.
        if (!(format->GetFormatFlags() & StringFormatFlagsNoClip) && box.Width > 0 && box.Height > 0) {
            cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
            cairo_clip(cr);
        }
        brush->Apply(cr);
        // The current point is the layout's top-left corner, not the baseline of the text.
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush)
{
    return Text(text, length, font, layout, format, brush, nullptr);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush)
{
    // A box of zero size turns off wrapping, trimming and clipping, and leaves the origin as the
    // anchor for alignment.
    return Text(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush, nullptr);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush)
{
    return Text(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush, nullptr);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds) const
{
    if (!bounds)
        return SetStatus(InvalidParameter);
    // The null brush together with bounds selects the measuring path in Text.
    return Text(text, length, font, layout, format, nullptr, bounds);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) const
{
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounds);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    // A refused value leaves the current mode in place; the setters below behave the same way.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
        return SetStatus(InvalidParameter);
    m_smoothing = mode;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return SetStatus(InvalidParameter);
    m_interpolation = mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    // ClearType hints are accepted and stored, but Text draws them with gray smoothing like every
    // hint other than the two single-bit ones.
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return SetStatus(InvalidParameter);
    m_textHint = hint;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode)
{
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)
        return SetStatus(InvalidParameter);
    // Takes effect at the next Begin, for images, fills and text alike; Clear replaces pixels in
    // either mode.
    m_compositing = mode;
    return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, m_world[0], m_world[1], m_world[2], m_world[3], m_world[4], m_world[5]);
    // Append moves after the existing transform, prepend before it. With a world scale of 2 and dx
    // 10, append adds 10 to x0 while prepend adds 20.
    if (order == MatrixOrderAppend) {
        m.x0 += dx;
        m.y0 += dy;
    } else {
        cairo_matrix_translate(&m, dx, dy);
    }
    // Listed in the order cairo_matrix_init takes its arguments, yx before xy, which is how
    // m_world is stored and read back.
    const double values[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    std::copy(values, values + 6, m_world);
    return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    // A zero factor would make the matrix impossible to invert, and cairo puts a context into an
    // error state when given such a matrix.
    if (sx == 0 || sy == 0)
        return SetStatus(InvalidParameter);
    cairo_matrix_t m;
    cairo_matrix_init(&m, m_world[0], m_world[1], m_world[2], m_world[3], m_world[4], m_world[5]);
    if (order == MatrixOrderAppend) {
        cairo_matrix_t scale;
        cairo_matrix_init_scale(&scale, sx, sy);
        // cairo_matrix_multiply applies its first operand first, so the existing offset is scaled
        // as well: x0 = 10 with sx = 2 becomes 20. Prepending leaves x0 at 10.
        cairo_matrix_multiply(&m, &m, &scale);
    } else {
        cairo_matrix_scale(&m, sx, sy);
    }
    const double values[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    std::copy(values, values + 6, m_world);
    return Ok;
}

Status Graphics::ResetTransform()
{
    // Only the world transform is reset; the target offset and the clip taken at construction stay
    // in force.
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    std::copy(identity, identity + 6, m_world);
    return Ok;
}

}  // namespace Gdiplus
