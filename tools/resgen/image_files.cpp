/*
 * Encodes pixels as ICO and BMP files by appending little-endian fields to a byte vector. Both
 * formats share the 40-byte bitmap header. EncodeIco first encodes each image to learn its size,
 * then writes the directory with sizes and offsets, then the image data; EncodeSolidBmp builds one
 * padded row and repeats it.
 */
#include "tools/resgen/image_files.h"

#include <stdexcept>

namespace {

// Low byte first; bits above 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutBitmapInfoHeader(std::vector<std::uint8_t>& out, int width, int height, int bitCount, std::uint32_t imageSize)
{
    // The header's own size, which the file offsets in EncodeSolidBmp also count on.
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);  // planes
    PutU16(out, static_cast<std::uint32_t>(bitCount));
    PutU32(out, 0);  // BI_RGB
    PutU32(out, imageSize);
    // Resolution and palette counts, all left at zero.
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
}

std::vector<std::uint8_t> IcoImageData(const RgbaImage& image)
{
    // One bit per pixel, rounded up to whole 32-bit units: width 16 takes 4 bytes, width 33 takes
    // 8.
    const int maskStride = ((image.width + 31) / 32) * 4;
    const auto colorBytes = static_cast<std::uint32_t>(image.width * image.height * 4);
    const auto maskBytes = static_cast<std::uint32_t>(maskStride * image.height);
    std::vector<std::uint8_t> out;
    // The doubled height covers the colour rows and the mask rows together, though each loop below
    // writes only image.height rows.
    PutBitmapInfoHeader(out, image.width, image.height * 2, 32, colorBytes + maskBytes);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<size_t>(maskStride), 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[3] == 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<RgbaImage>& images)
{
    std::vector<std::vector<std::uint8_t>> data;
    for (const RgbaImage& image : images) {
        // The directory has one byte per dimension, where 0 stands for 256, so larger sizes cannot
        // be expressed.
        if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256)
            throw std::runtime_error("icon images are 1 to 256 pixels wide and high");
        data.push_back(IcoImageData(image));
    }
    std::vector<std::uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 1);  // icon
    PutU16(out, static_cast<std::uint32_t>(images.size()));
    // The first image follows the 6-byte header and 16 bytes per entry: with two images it starts
    // at 38.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].width & 0xFF));  // 256 is written as 0
        out.push_back(static_cast<std::uint8_t>(images[i].height & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        PutU16(out, 1);   // planes
        PutU16(out, 32);  // bits per pixel
        PutU32(out, static_cast<std::uint32_t>(data[i].size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(data[i].size());
    }
    // Must keep the directory's order, because the offsets were summed in it.
    for (const auto& d : data)
        out.insert(out.end(), d.begin(), d.end());
    return out;
}

std::vector<std::uint8_t> EncodeSolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    const auto imageSize = static_cast<std::uint32_t>(stride * height);
    std::vector<std::uint8_t> out = {'B', 'M'};
    // Total file size: 14-byte file header, 40-byte bitmap header and pixels.
    PutU32(out, 14 + 40 + imageSize);
    PutU32(out, 0);
    // Where the pixels start, directly after both headers.
    PutU32(out, 14 + 40);
    PutBitmapInfoHeader(out, width, height, 24, imageSize);
    std::vector<std::uint8_t> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = b;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = r;
    }
    // The rows are identical, so the format's bottom-up order makes no difference here.
    for (int y = 0; y < height; ++y)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}
