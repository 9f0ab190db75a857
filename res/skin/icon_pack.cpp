// skin_icon_pack: packs PNG pictures into a Windows icon file, each as a 32-bit image with its
// AND mask (the form every icon reader understands).
//
//   skin_icon_pack <out.ico> <picture.png>...
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Appends the low 16 bits of v, low byte first whatever the host's byte order, and drops the rest:
// 0x0120 goes out as 20 01.
void Put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first, so the four bytes are little-endian too: 40 becomes 28 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER (height doubled for the mask), bottom-up BGRA rows, then the AND mask.
std::vector<uint8_t> IconImage(cairo_surface_t* png)
{
    int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    // Cairo may still hold pending drawing, so it requires a flush before the pixels are read
    // directly.
    cairo_surface_flush(png);
    const uint8_t* data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    // Without an alpha channel the top byte of a cairo pixel is undefined, so such a picture is
    // treated as fully opaque.
    bool alpha = cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32;
    // One bit a pixel, padded to whole 32-bit words: a width of 32 gives 4 bytes, 33 gives 8.
    int maskStride = ((w + 31) / 32) * 4;
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, uint32_t(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            unsigned a = alpha ? p >> 24 : 255;
            // Icons hold straight (not premultiplied) colour.
            auto un = [a](unsigned c) { return a ? uint8_t((c * 255 + a / 2) / a) : uint8_t(0); };
            // A cairo pixel is 0xAARRGGBB as a native integer, so blue is taken from the lowest
            // byte. A premultiplied 64 under alpha 128 is written as (64 * 255 + 64) / 128 = 128.
            out.push_back(un(p & 0xFF));
            out.push_back(un((p >> 8) & 0xFF));
            out.push_back(un((p >> 16) & 0xFF));
            out.push_back(uint8_t(a));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        std::vector<uint8_t> mask(size_t(maskStride), 0);
        // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1. Only fully transparent
        // pixels are masked; partly transparent ones rely on their alpha byte.
        for (int x = 0; x < w; ++x)
            if (alpha && (row[x] >> 24) == 0)
                mask[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: skin_icon_pack <out.ico> <picture.png>...\n");
        return 2;
    }
    std::vector<cairo_surface_t*> pictures;
    for (int i = 2; i < argc; ++i) {
        cairo_surface_t* png = cairo_image_surface_create_from_png(argv[i]);
        // The directory entry has one byte for each dimension, with 0 standing for 256, so nothing
        // larger can be described. Every picture is checked before the output is opened, so a bad
        // one leaves an existing icon untouched.
        if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(png) > 256 ||
            cairo_image_surface_get_height(png) > 256) {
            std::fprintf(stderr, "skin_icon_pack: %s is not a PNG of at most 256 x 256\n", argv[i]);
            return 1;
        }
        pictures.push_back(png);
    }
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);  // icon
    Put16(file, unsigned(pictures.size()));
    std::vector<std::vector<uint8_t>> images;
    // Image data starts after the 6-byte header and one 16-byte entry per picture: with two
    // pictures, at 38.
    uint32_t offset = 6 + 16 * uint32_t(pictures.size());
    for (cairo_surface_t* png : pictures) {
        images.push_back(IconImage(png));
        int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        file.push_back(uint8_t(w == 256 ? 0 : w));
        file.push_back(uint8_t(h == 256 ? 0 : h));
        file.push_back(0);  // no palette
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, uint32_t(images.back().size()));
        Put32(file, offset);
        offset += uint32_t(images.back().size());
        cairo_surface_destroy(png);
    }
    // Must follow the order of the entries, because their offsets were summed in that order.
    for (const auto& image : images)
        file.insert(file.end(), image.begin(), image.end());
    FILE* out = std::fopen(argv[1], "wb");
    // Buffered bytes may fail to reach the disk only at closing, so the result of fclose counts as
    // well.
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "skin_icon_pack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
