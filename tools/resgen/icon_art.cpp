/*
 * Draws an icon from a stack of shapes computed in floating point. DrawUninstallIcon scales the
 * shapes from the edge length and hands them over as layers, bottom first. Render asks the layers
 * at 64 points in each pixel whether they cover it and with what colour, blends the answers and
 * averages them into straight RGBA bytes.
 */
#include "tools/resgen/icon_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Channels run from 0 to 1 and are not premultiplied; Render multiplies by alpha when it blends.
struct Color {
    double r, g, b, a;
};

// A layer paints `color(x, y)` where `inside(x, y)` holds; coordinates are in pixels.
struct Layer {
    std::function<bool(double, double)> inside;
    std::function<Color(double, double)> color;
};

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    // Position of the point's projection along the segment, 0 at a and 1 at b. The ends must
    // differ, or this divides by zero.
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    // Beyond an end the distance is measured to that end point, which gives strokes round caps.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Each pixel averages 8 x 8 samples of the layers composed with "over" (premultiplied).
RgbaImage Render(int width, int height, const std::vector<Layer>& layers)
{
    constexpr int kSamples = 8;
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of an 8 x 8 grid, from 1/16 to 15/16 of the
                    // pixel, so they are symmetric about its middle.
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    double cr = 0, cg = 0, cb = 0, ca = 0;
                    for (const Layer& layer : layers) {
                        if (!layer.inside(px, py))
                            continue;
                        const Color c = layer.color(px, py);
                        // Later layers cover earlier ones; with alpha 1 the colour below vanishes
                        // entirely.
                        cr = c.r * c.a + cr * (1 - c.a);
                        cg = c.g * c.a + cg * (1 - c.a);
                        cb = c.b * c.a + cb * (1 - c.a);
                        ca = c.a + ca * (1 - c.a);
                    }
                    r += cr, g += cg, b += cb, a += ca;
                }
            const double n = kSamples * kSamples;
            std::uint8_t* p = image.at(x, y);
            // Dividing by the mean alpha undoes the premultiplication. A pixel half covered by
            // white has r = 32, so 32 / 64 / 0.5 * 255 = 255: the edge stays white and only alpha
            // drops, to 128. Zero alpha is handled apart to avoid dividing by it.
            const double alpha = a / n;
            auto channel = [&](double premultiplied) {
                return static_cast<std::uint8_t>(std::lround(alpha > 0 ? std::min(255.0, premultiplied / n / alpha * 255) : 0));
            };
            p[0] = channel(r);
            p[1] = channel(g);
            p[2] = channel(b);
            p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    return image;
}

Color Solid(int r, int g, int b) { return Color{r / 255.0, g / 255.0, b / 255.0, 1.0}; }

}  // namespace

RgbaImage DrawUninstallIcon(int size)
{
    // The quarter pixel keeps the rim inside the image: size 16 gives centre 8 and radius 7.75.
    const double s = size, c = s / 2, radius = s / 2 - 0.25;
    // stroke is the distance to either side of the line, so the bars are twice as wide: 2.88
    // pixels at size 16.
    const double arm = s * 0.23, stroke = s * 0.09;
    auto disc = [=](double x, double y) { return std::hypot(x - c, y - c) <= radius; };
    auto inner = [=](double x, double y) { return std::hypot(x - c, y - c) <= radius - s * 0.07; };
    auto cross = [=](double x, double y) {
        return SegmentDistance(x, y, c - arm, c - arm, c + arm, c + arm) <= stroke ||
               SegmentDistance(x, y, c - arm, c + arm, c + arm, c - arm) <= stroke;
    };
    // The order matters: the dark disc shows only as a rim around the inner disc, and the cross
    // lies on top.
    return Render(size, size, {
        {disc, [](double, double) { return Solid(0x9E, 0x1C, 0x14); }},
        {inner, [=](double, double y) {
             // Red falls from 0xF0 at the top towards 0xC0 at the bottom.
             const double t = y / s;  // lighter at the top
             return Color{(0xF0 - 0x30 * t) / 255.0, (0x4A - 0x20 * t) / 255.0, (0x3A - 0x18 * t) / 255.0, 1.0};
         }},
        {cross, [](double, double) { return Solid(0xFF, 0xFF, 0xFF); }},
    });
}
