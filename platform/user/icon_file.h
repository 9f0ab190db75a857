// Internal: the .ico format. An .ico file is a directory of images of several sizes; each image
// is either a PNG file or a BITMAPINFOHEADER (height doubled) followed by the colour table,
// the colour pixels and a 1-bit AND mask, both bottom-up.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace icons {

struct IcoEntry {
    int width = 0;   // as the directory states it (0 in the file means 256)
    int height = 0;
    int bitCount = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Every entry of the directory, in file order. Empty when the directory is damaged or empty
// (every entry must lie inside the data).
std::vector<IcoEntry> ListIcoEntries(const std::uint8_t* data, std::size_t size);

// The entry that best fits cx × cy: the exact size if there is one, otherwise the smallest
// larger one (scaling down looks better than up), otherwise the largest; among equal sizes the
// most colours. Nullopt when the directory is damaged or empty (every entry must lie inside
// the data).
std::optional<IcoEntry> PickIcoEntry(const std::uint8_t* data, std::size_t size, int cx, int cy);

// One image (PNG or BMP) as a new premultiplied ARGB32 surface, or null when it is damaged or in
// a form icons do not use (compressed bitmaps, more than 256 pixels a side).
cairo_surface_t* DecodeIcoImage(const std::uint8_t* data, std::size_t size);

}  // namespace icons
