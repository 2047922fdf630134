// The real device for the drawing tests: the server, then COpenGLDevice in a 1024x768 window on the
// test's X display, and a folder archive for the pictures. Helpers read the back buffer.
#pragma once
#include "core/Server.h"
#include "GlFixture.h"
#include "OpenGL/OpenGLDevice.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace fixtures
{
class DeviceScreen
{
public:
    DeviceScreen()
    {
        CreateServer();
        if (!GetDevice()->CreateWindowed(nullptr, kScreenWidth, kScreenHeight, 24, 0, nullptr))
            throw std::runtime_error("no OpenGL device");
    }
    ~DeviceScreen()
    {
        DestroyDevice();
        DestroyServer();
    }
    static void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// The back buffer, row 0 at the top of the screen.
class Screenshot
{
public:
    Screenshot() : m_pixels(size_t(kScreenWidth) * kScreenHeight * 3)
    {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, m_pixels.data());
    }
    Rgb At(int x, int y) const
    {
        const uint8_t* p = &m_pixels[(size_t(kScreenHeight - 1 - y) * kScreenWidth + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    // The smallest rectangle [x0, x1) x [y0, y1) holding every pixel that differs from the colour.
    struct Box
    {
        int x0 = kScreenWidth, y0 = kScreenHeight, x1 = 0, y1 = 0, count = 0;
    };
    Box Differing(Rgb background) const
    {
        Box box;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
            {
                Rgb p = At(x, y);
                if (p.r == background.r && p.g == background.g && p.b == background.b)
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
            SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 24, SDL_PIXELFORMAT_RGB24);
        if (!surface)
            return false;
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                        &m_pixels[size_t(kScreenHeight - 1 - y) * kScreenWidth * 3],
                        size_t(kScreenWidth) * 3);
        bool saved = IMG_SavePNG(surface, path) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }

private:
    std::vector<uint8_t> m_pixels;
};
} // namespace fixtures
