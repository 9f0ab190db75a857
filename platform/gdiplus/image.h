// GDI+ images. PNG data is decoded from a stream when the image is made; an image whose bytes
// could not be decoded is in an error state: GetLastStatus reports why, its size reads 0 × 0
// and drawing it fails.
#pragma once

#include "platform/com/stream.h"
#include "platform/gdiplus/gdiplus_base.h"

namespace Gdiplus {

class Image : public GdiplusBase {
public:
    // Decodes from the stream's current position to its end. The stream is not kept: the image
    // holds its decoded pixels, so the caller may release the stream right away.
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const;
    Image* Clone() const;

    // The decoded pixels (ARGB32, premultiplied), null in the error state. For the platform's
    // own drawing code.
    cairo_surface_t* Surface() const { return m_surface; }

protected:
    Image() = default;
    // Takes over a reference to surface (null: error state with the given status).
    void Adopt(cairo_surface_t* surface, Status status);
    void Decode(IStream* stream);

    cairo_surface_t* m_surface = nullptr;
};

}  // namespace Gdiplus
