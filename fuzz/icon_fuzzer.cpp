// The .ico reader over any bytes: the entry picked lies inside the file, and an image that
// decodes has the size an icon can have.
#include "fuzz/fuzz_check.h"
#include "platform/user/icon_file.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    for (const int side : {16, 32, 48}) {
        const std::optional<icons::IcoEntry> entry = icons::PickIcoEntry(copy.get(), size, side, side);
        if (!entry)
            continue;
        FUZZ_CHECK(entry->data >= copy.get() && entry->data <= copy.get() + size);
        FUZZ_CHECK(entry->size <= size_t(copy.get() + size - entry->data));
        cairo_surface_t* image = icons::DecodeIcoImage(entry->data, entry->size);
        if (!image)
            continue;
        FUZZ_CHECK(cairo_surface_status(image) == CAIRO_STATUS_SUCCESS);
        const int width = cairo_image_surface_get_width(image);
        const int height = cairo_image_surface_get_height(image);
        FUZZ_CHECK(width >= 1 && width <= 256 && height >= 1 && height <= 256);
        FUZZ_CHECK(cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32);
        cairo_surface_destroy(image);
    }
    return 0;
}
