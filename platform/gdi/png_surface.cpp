/*
 * Turns PNG bytes held in memory into a cairo ARGB32 surface. DecodePngSurface wraps the bytes in
 * a Reader on its stack, and cairo pulls them through ReadChunk until the picture is complete. A
 * result that is already ARGB32 is handed over as it is; others are repainted by CopyToArgbSurface
 * and the first surface is released. The caller owns the surface returned.
 */
#include "platform/gdi/png_surface.h"

#include <cstring>

namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct Reader {
    const unsigned char* bytes;
    size_t size;
    size_t position;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<Reader*>(closure);
    // position never passes size, so the subtraction cannot wrap, whereas adding length to
    // position could. A short read is an error, as cairo expects the full length.
    if (reader->size - reader->position < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool HasPngSignature(const void* bytes, size_t size)
{
    // The size is tested first, so shorter input is not read past its end.
    return size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

cairo_surface_t* CopyToArgbSurface(cairo_surface_t* source)
{
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(source),
                                                       cairo_image_surface_get_height(source));
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    // An RGB24 source counts as opaque, so painting it gives every pixel an alpha of 255.
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

cairo_surface_t* DecodePngSurface(const void* bytes, size_t size, cairo_status_t* status)
{
    Reader reader{static_cast<const unsigned char*>(bytes), size, 0};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
    *status = cairo_surface_status(decoded);
    if (*status != CAIRO_STATUS_SUCCESS) {
        // Even a failed decode returns a surface object, which is released like any other.
        cairo_surface_destroy(decoded);
        return nullptr;
    }
    if (cairo_image_surface_get_format(decoded) == CAIRO_FORMAT_ARGB32)
        return decoded;
    cairo_surface_t* argb = CopyToArgbSurface(decoded);
    if (!argb)
        *status = CAIRO_STATUS_NO_MEMORY;
    cairo_surface_destroy(decoded);
    return argb;
}
