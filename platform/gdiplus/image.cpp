// Images decoded from streams with cairo's PNG reader (platform/gdiplus/png_decode.h).
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/gdiplus_internal.h"
#include "platform/gdiplus/png_decode.h"
#include "platform/gdi/png_surface.h"

#include <cstring>
#include <vector>

namespace Gdiplus {

namespace {

// Everything from the stream's position to its end.
bool ReadAll(IStream* stream, std::vector<unsigned char>* bytes)
{
    // A read that fills less than the chunk ends the loop: 40000 bytes arrive as 16384, 16384 and
    // 7232. A length that is an exact multiple of 16384 takes one more read, which brings 0 bytes.
    unsigned char chunk[16384];
    for (;;) {
        ULONG read = 0;
        HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(hr))
            return false;
        bytes->insert(bytes->end(), chunk, chunk + read);
        if (read < sizeof chunk)
            return true;
    }
}

}  // namespace

Image::Image(IStream* stream, BOOL)
{
    Decode(stream);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    return new Image(stream, useEmbeddedColorManagement);
}

Image::~Image()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

// The status matters just for a null surface, so a caller can name the error in advance, as Clone
// does with OutOfMemory; a good surface leaves the last status alone.
void Image::Adopt(cairo_surface_t* surface, Status status)
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = surface;
    if (!surface)
        SetStatus(status);
}

void Image::Decode(IStream* stream)
{
    if (m_lastStatus != Ok)
        return;  // GDI+ not running
    if (!stream) {
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<unsigned char> bytes;
    if (!ReadAll(stream, &bytes)) {
        SetStatus(Win32Error);
        return;
    }
    // The picture may have been decoded ahead from the same bytes.
    Status status = Ok;
    cairo_surface_t* surface = detail::TakePredecodedPng(bytes.data(), bytes.size(), &status);
    // Null with Ok means no picture was waiting for these bytes, so they are decoded here. Null
    // with an error means the decode ahead failed on the same bytes, and trying again is skipped.
    if (!surface && status == Ok)
        surface = detail::DecodePng(bytes.data(), bytes.size(), &status);
    Adopt(surface, status);
}

UINT Image::GetWidth() const
{
    return m_surface ? static_cast<UINT>(cairo_image_surface_get_width(m_surface)) : 0;
}

UINT Image::GetHeight() const
{
    return m_surface ? static_cast<UINT>(cairo_image_surface_get_height(m_surface)) : 0;
}

PixelFormat Image::GetPixelFormat() const
{
    return m_surface ? PixelFormat32bppARGB : 0;
}

Image* Image::Clone() const
{
    // The clone is returned even when it is in the error state, so its status tells whether the
    // copy worked.
    auto* clone = new Image;
    if (m_surface)
        clone->Adopt(CopyToArgbSurface(m_surface), OutOfMemory);
    else
        clone->SetStatus(InvalidParameter);
    return clone;
}

}  // namespace Gdiplus
