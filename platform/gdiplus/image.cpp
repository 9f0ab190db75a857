// Images decoded from streams with cairo's PNG reader.
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/gdiplus_internal.h"

#include <cstring>
#include <vector>

namespace Gdiplus {

namespace {

// A cursor over the bytes ReadAll gathered. position never passes the end, because ReadChunk
// checks what is left before it advances; the unsigned subtraction there relies on this.
struct Reader {
    const std::vector<unsigned char>* bytes;
    size_t position;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<Reader*>(closure);
    // All or nothing: with 100 bytes and position 96, a request for 8 finds 4 left and fails.
    // cairo then hands back a surface whose status is an error, which Decode checks.
    if (reader->bytes->size() - reader->position < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

// Everything from the stream's position to its end.
bool ReadAll(IStream* stream, std::vector<unsigned char>* bytes)
{
    unsigned char chunk[16384];
    for (;;) {
        ULONG read = 0;
        HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(hr))
            return false;
        // Append before testing for the end, or the last, partly filled chunk would be lost.
        bytes->insert(bytes->end(), chunk, chunk + read);
        // A short read counts as the end. A stream of 40000 bytes arrives as 16384, 16384 and
        // 7232; one of exactly 16384 takes a second read that returns 0.
        if (read < sizeof chunk)
            return true;
    }
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

Image::Image(IStream* stream, BOOL)
{
    Decode(stream);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    // A failed decode still returns an object, so callers check GetLastStatus and delete the image
    // either way.
    return new Image(stream, useEmbeddedColorManagement);
}

Image::~Image()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

void Image::Adopt(cairo_surface_t* surface, Status status)
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = surface;
    // The status is used just for a null surface; adopting a real one leaves the current status as
    // it is.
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
    // Only PNG is decoded here; the skin is PNG throughout. Other bytes give the status GDI+
    // gives for data it cannot decode.
    if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        SetStatus(InvalidParameter);
        return;
    }
    Reader reader{&bytes, 0};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
    // cairo returns a surface object even when decoding fails, so errors are read from its status
    // and the object still has to be destroyed.
    cairo_status_t status = cairo_surface_status(decoded);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        SetStatus(status == CAIRO_STATUS_NO_MEMORY ? OutOfMemory : InvalidParameter);
        return;
    }
    // Opaque PNGs come as RGB24, whose fourth byte is undefined: keep everything ARGB32.
    cairo_surface_t* argb = cairo_image_surface_get_format(decoded) == CAIRO_FORMAT_ARGB32
                                ? cairo_surface_reference(decoded)
                                : detail::CopyToArgb(decoded);
    // For ARGB32 input the reference count goes from 1 to 2 and back to 1 here, and Adopt takes
    // that last reference. For a converted image this frees the RGB24 original.
    cairo_surface_destroy(decoded);
    Adopt(argb, OutOfMemory);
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
    auto* clone = new Image;
    // The clone gets its own surface from CopyToArgb instead of a second reference to this one.
    // The caller owns the returned image.
    if (m_surface)
        clone->Adopt(detail::CopyToArgb(m_surface), OutOfMemory);
    else
        clone->SetStatus(InvalidParameter);
    return clone;
}

}  // namespace Gdiplus
