// Reading back what a test drew: one pixel of the back buffer as OpenGL counts (from the bottom left),
// or the whole back buffer at once as a picture counted from the top left, with the box of the pixels
// that differ from a background; colours compared within the tolerance llvmpipe's rounding needs.
#pragma once
#include "support/GlWindow.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace support
{
struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The pixel at x, y counted from the bottom left, as OpenGL counts.
inline Rgb ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The back buffer, row 0 at the top of the window.
class Screenshot
{
public:
    explicit Screenshot(int width = SCREEN_WIDTH, int height = SCREEN_HEIGHT)
        : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height) * 3)
    {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, m_pixels.data());
    }
    Rgb At(int x, int y) const
    {
        const uint8_t* p = &m_pixels[(size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    // The smallest rectangle [x0, x1) x [y0, y1) holding every pixel that differs from the colour, and
    // how many pixels do.
    struct Box
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, count = 0;
    };
    Box Differing(Rgb background) const
    {
        Box box{m_width, m_height};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                if (At(x, y) == background)
                    continue;
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
                ++box.count;
            }
        return box;
    }
    // Writes the picture as a PNG file (for looking at it; not part of any check).
    bool SavePng(const char* path) const
    {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 24, SDL_PIXELFORMAT_RGB24);
        if (!surface)
            return false;
        for (int y = 0; y < m_height; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                        &m_pixels[size_t(m_height - 1 - y) * size_t(m_width) * 3], size_t(m_width) * 3);
        const bool saved = IMG_SavePNG(surface, path) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }

private:
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
};
} // namespace support
