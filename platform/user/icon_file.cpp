/*
 * Turns the bytes of an .ico file, or of one image inside it, into picked entries and drawable
 * surfaces. PickIcoEntry ranks what ListIcoEntries returns, and the entry it gives back points
 * into the caller's buffer, so that buffer must outlive it. DecodeIcoImage takes the bytes of one
 * such entry and chooses the PNG or the bitmap path by signature. The bitmap path first checks the
 * layout against the size, then reads straight colours, and last settles transparency and
 * premultiplies. No state is kept between calls, and a returned surface belongs to the caller.
 */
#include "platform/user/icon_file.h"
#include "platform/gdi/png_surface.h"

#include <cstring>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace icons {

namespace {

constexpr int kMaxSide = 256;

// Builds the value from single bytes, so unaligned positions and the host's byte order do not
// matter. The caller checks the bounds.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

cairo_surface_t* DecodePng(const std::uint8_t* data, std::size_t size)
{
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    cairo_surface_t* png = DecodePngSurface(data, size, &status);
    if (!png)
        return nullptr;
    const int width = cairo_image_surface_get_width(png);
    const int height = cairo_image_surface_get_height(png);
    // The size is known only after decoding, so an oversized picture is released here before null
    // is returned.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    return png;
}

// Adding 127 rounds the division to the nearest value: a channel of 200 at alpha 128 gives 25727 /
// 255 = 100. Alpha 255 leaves a channel unchanged and alpha 0 clears it.
std::uint32_t Premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

// Where the parts of an icon's bitmap lie: the colour rows, then the AND mask rows, bottom-up.
struct BmpLayout {
    int width = 0;
    int height = 0;  // of the picture: the header's height counts the colour and the mask rows
    int bitCount = 0;
    std::size_t paletteCount = 0;
    std::size_t paletteOffset = 0;
    std::size_t colorOffset = 0, colorStride = 0;
    std::size_t maskOffset = 0, maskStride = 0;
    bool hasMask = false;  // a 32-bit image may leave the mask out when its alpha says everything
};

std::optional<BmpLayout> ReadBmpLayout(const std::uint8_t* data, std::size_t size)
{
    if (size < 40)
        return std::nullopt;
    BmpLayout l;
    const std::uint32_t headerSize = U32(data);
    l.width = static_cast<std::int32_t>(U32(data + 4));
    // A 32 × 32 picture has 64 here. A negative height, which marks top-down rows, ends up below 1
    // and is refused by the range check.
    l.height = static_cast<std::int32_t>(U32(data + 8)) / 2;
    l.bitCount = U16(data + 14);
    const std::uint32_t compression = U32(data + 16);
    const std::uint32_t colorsUsed = U32(data + 32);
    if (headerSize < 40 || headerSize > size || compression != 0 || l.width < 1 || l.width > kMaxSide ||
        l.height < 1 || l.height > kMaxSide)
        return std::nullopt;
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 24 && l.bitCount != 32)
        return std::nullopt;
    if (l.bitCount <= 8) {
        // Zero stands for the full table, so 4 bits mean 16 colours. A larger count than the depth
        // can index is refused, which also keeps the offsets below small.
        l.paletteCount = colorsUsed ? colorsUsed : (1u << l.bitCount);
        if (l.paletteCount > (1u << l.bitCount))
            return std::nullopt;
    }
    // Rows are padded to four bytes: 17 pixels at 4 bits are 68 bits, so (68 + 31) / 32 = 3 words
    // or 12 bytes, while the mask row for them takes 4 bytes.
    l.colorStride = ((static_cast<std::size_t>(l.width) * l.bitCount + 31) / 32) * 4;
    l.maskStride = ((static_cast<std::size_t>(l.width) + 31) / 32) * 4;
    l.paletteOffset = headerSize;
    l.colorOffset = l.paletteOffset + l.paletteCount * 4;
    l.maskOffset = l.colorOffset + l.colorStride * l.height;
    // Whether a mask exists is told from the length alone. maskOffset is also the end of the
    // colour rows, so the next check proves that palette and colours lie inside the data.
    l.hasMask = l.maskOffset + l.maskStride * l.height <= size;
    if (l.maskOffset > size || (!l.hasMask && l.bitCount != 32))
        return std::nullopt;
    return l;
}

// The colour rows as straight ARGB, top row first; false on a palette index out of range.
bool ReadBmpColours(const std::uint8_t* data, const BmpLayout& l, std::vector<std::uint32_t>& pixels, bool& anyAlpha)
{
    const std::uint8_t* palette = data + l.paletteOffset;
    pixels.assign(static_cast<std::size_t>(l.width) * l.height, 0);
    anyAlpha = false;
    for (int row = 0; row < l.height; ++row) {
        // The last stored row is the top of the picture, so row 0 reads from height - 1.
        const std::uint8_t* src = data + l.colorOffset + l.colorStride * (l.height - 1 - row);
        for (int x = 0; x < l.width; ++x) {
            std::uint32_t a = 255, r = 0, g = 0, b = 0;
            if (l.bitCount == 32) {
                b = src[x * 4], g = src[x * 4 + 1], r = src[x * 4 + 2], a = src[x * 4 + 3];
                anyAlpha = anyAlpha || a != 0;
            } else if (l.bitCount == 24) {
                b = src[x * 3], g = src[x * 3 + 1], r = src[x * 3 + 2];
            } else {
                const int bitPos = x * l.bitCount;
                // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts by 4 and
                // x = 1 by 0; with 1 bit, x = 10 reads byte 1 shifted by 5.
                const int shift = 8 - l.bitCount - bitPos % 8;
                const std::size_t index = (src[bitPos / 8] >> shift) & ((1u << l.bitCount) - 1);
                // The table may be shorter than the depth allows, so an index that fits the bits
                // can still point past it.
                if (index >= l.paletteCount)
                    return false;
                b = palette[index * 4], g = palette[index * 4 + 1], r = palette[index * 4 + 2];
            }
            pixels[static_cast<std::size_t>(row) * l.width + x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return true;
}

cairo_surface_t* DecodeBmp(const std::uint8_t* data, std::size_t size)
{
    const std::optional<BmpLayout> layout = ReadBmpLayout(data, size);
    if (!layout)
        return nullptr;
    const BmpLayout& l = *layout;
    std::vector<std::uint32_t> pixels;
    bool anyAlpha = false;
    if (!ReadBmpColours(data, l, pixels, anyAlpha))
        return nullptr;
    // Without alpha of its own (fewer bits, or a 32-bit image whose alpha is all zero) the AND
    // mask decides: a set bit is a transparent pixel.
    const bool useMask = l.bitCount != 32 || !anyAlpha;
    // With neither usable alpha nor a mask nothing says which pixels show, so the image counts as
    // damaged.
    if (useMask && !l.hasMask)
        return nullptr;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, l.width, l.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int outStride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < l.height; ++row) {
        const std::uint8_t* mask = data + l.maskOffset + l.maskStride * (l.height - 1 - row);
        auto* dest = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(outStride) * row);
        for (int x = 0; x < l.width; ++x) {
            std::uint32_t p = pixels[static_cast<std::size_t>(row) * l.width + x];
            std::uint32_t a = p >> 24;
            if (useMask)
                a = (mask[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            dest[x] = Premultiplied(a, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

std::vector<IcoEntry> ListIcoEntries(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < 6 || U16(data) != 0 || U16(data + 2) != 1)
        return {};
    const int count = U16(data + 4);
    // The directory follows the 6-byte header with 16 bytes per entry, so three entries need 54
    // bytes.
    if (count == 0 || size < 6 + 16u * count)
        return {};
    std::vector<IcoEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* dir = data + 6 + 16 * i;
        IcoEntry entry;
        entry.width = dir[0] ? dir[0] : 256;
        entry.height = dir[1] ? dir[1] : 256;
        entry.bitCount = U16(dir + 6);
        entry.size = U32(dir + 8);
        const std::size_t offset = U32(dir + 12);
        // Comparing with size - offset avoids a sum that could overflow. In 1000 bytes, an entry
        // of 200 at offset 900 is refused because only 100 remain, and one bad entry empties the
        // whole list.
        if (offset > size || entry.size > size - offset || entry.size == 0)
            return {};
        entry.data = data + offset;
        entries.push_back(entry);
    }
    return entries;
}

std::optional<IcoEntry> PickIcoEntry(const std::uint8_t* data, std::size_t size, int cx, int cy)
{
    std::optional<IcoEntry> best;
    // Tuples compare class first, then distance. For 32 × 32, a 48 × 48 image ranks (1, 32), 64 ×
    // 64 (1, 64), 24 × 24 (2, -48) and 16 × 16 (2, -32), so they win in that order. An image
    // larger on one side only falls in the last class.
    auto better = [&](const IcoEntry& a, const IcoEntry& b) {
        // Distance in size first; a larger image beats a smaller one at the same distance class.
        auto rank = [&](const IcoEntry& e) {
            const int dx = e.width - cx, dy = e.height - cy;
            const bool exact = dx == 0 && dy == 0;
            const bool larger = dx >= 0 && dy >= 0;
            const int distance = std::abs(dx) + std::abs(dy);
            return std::make_tuple(exact ? 0 : larger ? 1 : 2, larger ? distance : -(e.width + e.height));
        };
        const auto ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        return a.bitCount > b.bitCount;
    };
    // Only a strictly better entry replaces the current one, so the first of two equal entries
    // stays.
    for (const IcoEntry& entry : ListIcoEntries(data, size))
        if (!best || better(entry, *best))
            best = entry;
    return best;
}

cairo_surface_t* DecodeIcoImage(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return nullptr;
    return HasPngSignature(data, size) ? DecodePng(data, size) : DecodeBmp(data, size);
}

}  // namespace icons
