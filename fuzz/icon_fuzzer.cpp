// The .ico reader over any bytes: every entry listed and the entry picked lie inside the file,
// the picked one is one of the listed, and an image that decodes has the size an icon can have.
#include "fuzz/fuzz_check.h"
#include "platform/user/icon_file.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    const std::vector<icons::IcoEntry> listed = icons::ListIcoEntries(copy.get(), size);
    for (const icons::IcoEntry& entry : listed) {
        FUZZ_CHECK(entry.data >= copy.get() && entry.data <= copy.get() + size);
        FUZZ_CHECK(entry.size <= size_t(copy.get() + size - entry.data));
    }
    for (const int side : {16, 32, 48}) {
        const std::optional<icons::IcoEntry> entry = icons::PickIcoEntry(copy.get(), size, side, side);
        FUZZ_CHECK(entry.has_value() == !listed.empty());
        if (!entry)
            continue;
        bool isListed = false;
        for (const icons::IcoEntry& e : listed)
            isListed = isListed || e.data == entry->data;
        FUZZ_CHECK(isListed);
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
