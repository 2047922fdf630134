/*
 * Computes Julia set images pixel by pixel and saves them as numbered JPEG files. WritePictures
 * calls Paint for an index, which fixes the Julia constant and the hue; Paint sends each pixel's
 * start value through Escape and turns the result into a colour with Palette. The same index gives
 * the same picture, since nothing is random or kept between calls.
 */
#include "Pictures.h"

#include "stage/Canvas.h"
#include "stage/ImageFiles.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace demo
{
namespace
{
using stage::Canvas;
using stage::Colour;
using stage::WriteJpeg;

constexpr int WIDTH = 1024, HEIGHT = 768, ITERATIONS = 96;

// Smooth escape count in 0..1, or 1 for points that stay bounded.
float Escape(std::complex<double> z, std::complex<double> c)
{
    for (int i = 0; i < ITERATIONS; ++i)
    {
        z = z * z + c;
        const double m = std::norm(z);
        // norm is the squared magnitude, so this tests |z| > 8. It also keeps both logarithms
        // below defined.
        if (m > 64.0)
        {
            // Points far out escape in the first steps, where the smooth count can dip below 0.
            const double t = (i + 1 - std::log2(std::log2(m) * 0.5)) / ITERATIONS;
            return static_cast<float>(std::clamp(t, 0.0, 0.999));
        }
    }
    return 1.0f;
}

Colour Palette(float t, float hue)
{
    const float k = 6.2831853f;
    return {0.5f + 0.5f * std::cos(k * (t * 1.7f + hue)),
            0.5f + 0.5f * std::cos(k * (t * 1.7f + hue + 0.33f)),
            0.5f + 0.5f * std::cos(k * (t * 1.7f + hue + 0.67f)), 1.0f};
}

Canvas Paint(int index)
{
    const double angle = 0.35 + index * 0.52;
    const std::complex<double> c = std::polar(0.7885, angle);
    const float hue = index * 0.137f;
    Canvas picture(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
        {
            // Both axes divide by the height, which keeps pixels square; x starts at about -1.67
            // and y at -1.25.
            const std::complex<double> z((x - WIDTH * 0.5) / (HEIGHT * 0.4),
                                         (y - HEIGHT * 0.5) / (HEIGHT * 0.4));
            const float t = Escape(z, c);
            picture.At(x, y) = t >= 1.0f ? Colour{0.02f, 0.02f, 0.05f, 1.0f} : Palette(std::sqrt(t), hue);
        }
    return picture;
}
} // namespace

// Stops at the first failed write, leaving earlier pictures in place. A count of zero or less
// writes nothing and succeeds.
bool WritePictures(const std::string& folder, int count)
{
    for (int i = 0; i < count; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/%03d.jpg", i);
        if (!WriteJpeg(folder + name, Paint(i), 88))
            return false;
    }
    return true;
}
} // namespace demo
