// An RGBA picture in memory with the few drawing operations the stage's artwork needs: filled
// rectangles with rounded corners, discs, triangles and vertical gradients, all anti-aliased by
// coverage sampling. Row 0 is the top row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage
{
struct Colour
{
    float r, g, b, a = 1.0f;
};

Colour Mix(const Colour& a, const Colour& b, float t);

class Canvas
{
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Colour& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const Colour& At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    void RoundedRect(float left, float top, float right, float bottom, float radius, Colour colour);
    void VerticalGradient(float left, float top, float right, float bottom, float radius, Colour upper,
                          Colour lower);
    void Disc(float cx, float cy, float radius, Colour colour);
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Colour colour);

    // Packed bytes, rows top first: 3 (RGB) or 4 (RGBA) bytes per pixel.
    std::vector<uint8_t> Bytes(int channels) const;
    // The alpha channel as a grey picture (for the separate alpha-mask files).
    Canvas AlphaAsGrey() const;

private:
    template <typename Inside>
    void Cover(float left, float top, float right, float bottom, Inside inside, Colour colour,
               const Colour* lower = nullptr);
    int m_width, m_height;
    std::vector<Colour> m_pixels;
};
} // namespace stage
