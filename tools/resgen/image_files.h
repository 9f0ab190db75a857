// Image file encoders for the build-time resources: ICO (32 bits per pixel) and BMP.
// Pure functions of their input, so every build writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Straight (not premultiplied) RGBA, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}
    std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// One image per entry: BITMAPINFOHEADER (double height), BGRA rows bottom-up, then the AND mask
// (1 where alpha is 0), rows padded to 4 bytes.
std::vector<std::uint8_t> EncodeIco(const std::vector<RgbaImage>& images);

// An uncompressed 24-bit BMP file of one colour.
std::vector<std::uint8_t> EncodeSolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
