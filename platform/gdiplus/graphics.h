// GDI+ drawing onto a device context or a bitmap.
//
// A Graphics made on an HDC draws where GDI would draw the same logical coordinates (the
// context's window and viewport origins as they are when the Graphics is made) and never
// outside the context's clip.
#pragma once

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/image_attributes.h"
#include "platform/gdiplus/string_format.h"

namespace Gdiplus {

using DrawImageAbort = BOOL (*)(void*);

class Graphics : public GdiplusBase {
public:
    explicit Graphics(HDC dc);
    explicit Graphics(Image* image);
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status Clear(const Color& color);

    // Images at their own pixel size, or scaled into a rectangle.
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Rect& dest);
    Status DrawImage(Image* image, const RectF& dest);
    // A part of the image (source rectangle in pixels) into dest, through the attributes.
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr,
                     void* callbackData = nullptr);
    // The image onto the parallelogram given by its upper-left, upper-right and lower-left corners.
    Status DrawImage(Image* image, const Point* points, INT count);
    Status DrawImage(Image* image, const PointF* points, INT count);

    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status FillRectangle(const Brush* brush, const RectF& rect);

    // length −1: up to the terminating null. A layout rectangle of zero width or height does not
    // limit the text in that direction.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                         const StringFormat* format, RectF* bounds) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* bounds) const;

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return m_compositing; }

    // The world transform (world → the target's logical coordinates).
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status ResetTransform();

private:
    // A cairo context in world coordinates, clipped; null (with the status set) when drawing
    // cannot happen.
    cairo_t* Begin() const;
    Status DrawImageMapped(Image* image, double srcX, double srcY, double srcW, double srcH, const double affine[6],
                           const ImageAttributes* attributes);
    Status Text(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                const Brush* brush, RectF* measure) const;

    cairo_surface_t* m_target = nullptr;
    int m_offsetX = 0;  // target position of world (0,0) before the world transform
    int m_offsetY = 0;
    int m_clip[4] = {0, 0, 0, 0};  // left, top, right, bottom on the target
    double m_world[6] = {1, 0, 0, 1, 0, 0};  // xx, yx, xy, yy, x0, y0
    SmoothingMode m_smoothing = SmoothingModeDefault;
    InterpolationMode m_interpolation = InterpolationModeDefault;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
    CompositingMode m_compositing = CompositingModeSourceOver;
};

}  // namespace Gdiplus
