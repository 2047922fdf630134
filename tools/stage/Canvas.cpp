/*
 * Paints filled shapes into a grid of float colours and turns the result into bytes. The shape
 * methods differ only in the bounds and the inside test they hand to Cover, which counts the
 * sample points of a pixel that fall inside and passes the share to Blend. Shapes are laid over
 * what is already there, so the order of drawing calls decides what is on top. Colours are stored
 * with straight alpha, not multiplied by it.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace stage
{
namespace
{
constexpr int SAMPLES = 4; // per axis: 16 coverage samples a pixel

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

void Blend(Colour& dst, const Colour& src, float coverage)
{
    // Source over destination with straight alpha. Half-transparent white over opaque black gives
    // out = 1 and a grey of 0.5; over an empty pixel it keeps pure white with alpha 0.5, so soft
    // edges don't darken.
    const float a = src.a * coverage;
    const float out = a + dst.a * (1.0f - a);
    // Both alphas are zero: there is nothing to draw, and the divisions below would be by zero.
    if (out <= 0.0f)
        return;
    dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / out;
    dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / out;
    dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / out;
    dst.a = out;
}

bool InsideRoundedRect(float x, float y, float l, float t, float r, float b, float radius)
{
    if (x < l || x > r || y < t || y > b)
        return false;
    // The nearest point of the rectangle shrunk by the radius. In a 10 x 10 square with radius 3,
    // (1, 1) is measured from (3, 3): 8 <= 9 is inside, while (0.5, 0.5) gives 12.5 and is cut
    // off. The radius must not exceed half of either side, as std::clamp needs its limits in
    // order.
    const float cx = std::clamp(x, l + radius, r - radius);
    const float cy = std::clamp(y, t + radius, b - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

float Edge(float ax, float ay, float bx, float by, float px, float py)
{
    // Twice the signed area of the triangle a, b, p: the sign tells on which side of the line p
    // lies, and zero means on it.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}
} // namespace

Colour Mix(const Colour& a, const Colour& b, float t)
{
    // t is not clamped here; Cover limits it to 0..1 before calling.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height, Colour fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill)
{
}

template <typename Inside>
void Canvas::Cover(float left, float top, float right, float bottom, Inside inside, Colour colour,
                   const Colour* lower)
{
    // Clipping to the canvas lets shapes hang over its edges. The bounds must enclose the shape,
    // as nothing outside them is sampled.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel on each axis; 8 hits of 16 draw
            // the colour at half strength.
            int hits = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx)
                    hits += inside(x + (sx + 0.5f) / SAMPLES, y + (sy + 0.5f) / SAMPLES) ? 1 : 0;
            if (hits == 0)
                continue;
            Colour c = colour;
            // The gradient runs over the shape's full height, even where clipped, and is taken at
            // the pixel's centre. The divisor of at least 1 guards against a flat shape.
            if (lower)
                c = Mix(colour, *lower, Clamp01((y + 0.5f - top) / std::max(1.0f, bottom - top)));
            Blend(At(x, y), c, static_cast<float>(hits) / (SAMPLES * SAMPLES));
        }
}

void Canvas::RoundedRect(float l, float t, float r, float b, float radius, Colour colour)
{
    Cover(
        l, t, r, b, [&](float x, float y) { return InsideRoundedRect(x, y, l, t, r, b, radius); }, colour);
}

void Canvas::VerticalGradient(float l, float t, float r, float b, float radius, Colour upper, Colour lower)
{
    Cover(
        l, t, r, b, [&](float x, float y) { return InsideRoundedRect(x, y, l, t, r, b, radius); }, upper,
        &lower);
}

void Canvas::Disc(float cx, float cy, float radius, Colour colour)
{
    Cover(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; },
        colour);
}

void Canvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Colour colour)
{
    // Lets callers give the corners in either turning sense: the sign flips the three edge tests
    // together.
    const float sign = Edge(x0, y0, x1, y1, x2, y2) < 0 ? -1.0f : 1.0f;
    Cover(
        std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2}),
        [&](float x, float y)
        {
            return sign * Edge(x0, y0, x1, y1, x, y) >= 0 && sign * Edge(x1, y1, x2, y2, x, y) >= 0 &&
                   sign * Edge(x2, y2, x0, y0, x, y) >= 0;
        },
        colour);
}

std::vector<uint8_t> Canvas::Bytes(int channels) const
{
    std::vector<uint8_t> out;
    out.reserve(m_pixels.size() * channels);
    // Clamped first so that the cast cannot wrap, then rounded: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (const Colour& c : m_pixels)
    {
        out.push_back(byte(c.r));
        out.push_back(byte(c.g));
        out.push_back(byte(c.b));
        if (channels == 4)
            out.push_back(byte(c.a));
    }
    return out;
}

Canvas Canvas::AlphaAsGrey() const
{
    Canvas grey(m_width, m_height);
    for (size_t i = 0; i < m_pixels.size(); ++i)
        grey.m_pixels[i] = {m_pixels[i].a, m_pixels[i].a, m_pixels[i].a, 1.0f};
    return grey;
}
} // namespace stage
