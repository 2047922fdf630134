// Picture files made by code for the image and texture tests: TGA files in every layout the loader
// meets (24/32-bit true colour, 8-bit grey, top-down or bottom-up rows, run-length packets) and JPEG
// files written by SDL2_image. Pixel functions take (x, y) with y = 0 the top row of the picture.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace fixtures
{
struct Rgba
{
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
using PixelFn = std::function<Rgba(int x, int y)>;
using Bytes = std::vector<uint8_t>;

inline Rgba Gradient(int x, int y)
{
    return {uint8_t(x * 16), uint8_t(y * 16), 0x80, uint8_t(255 - x - y)};
}

struct TgaLayout
{
    int bits = 24; // 8 (grey), 24 or 32
    bool topDown = false;
    bool rle = false;
};

inline void AppendPixel(Bytes& out, Rgba p, int bits)
{
    if (bits == 8)
    {
        out.push_back(p.r);
        return;
    }
    out.insert(out.end(), {p.b, p.g, p.r});
    if (bits == 32)
        out.push_back(p.a);
}

// One row as packets: runs of equal pixels become repeat packets, everything else raw packets.
inline void AppendRleRow(Bytes& out, const std::vector<Rgba>& row, int bits)
{
    size_t x = 0;
    while (x < row.size())
    {
        size_t run = 1;
        while (x + run < row.size() && run < 128 && row[x + run] == row[x])
            ++run;
        if (run > 1)
        {
            out.push_back(uint8_t(0x80 | (run - 1)));
            AppendPixel(out, row[x], bits);
            x += run;
            continue;
        }
        size_t raw = 1;
        while (x + raw < row.size() && raw < 128 &&
               !(x + raw + 1 < row.size() && row[x + raw] == row[x + raw + 1]))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        for (size_t i = 0; i < raw; ++i)
            AppendPixel(out, row[x + i], bits);
        x += raw;
    }
}

inline Bytes MakeTga(int width, int height, TgaLayout layout, const PixelFn& pixel = Gradient)
{
    uint8_t type = uint8_t((layout.bits == 8 ? 3 : 2) | (layout.rle ? 8 : 0));
    uint8_t descriptor = uint8_t((layout.bits == 32 ? 8 : 0) | (layout.topDown ? 0x20 : 0));
    Bytes out = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                           uint8_t(layout.bits), descriptor});
    for (int i = 0; i < height; ++i)
    {
        int y = layout.topDown ? i : height - 1 - i;
        std::vector<Rgba> row;
        for (int x = 0; x < width; ++x)
            row.push_back(pixel(x, y));
        if (layout.rle)
            AppendRleRow(out, row, layout.bits);
        else
            for (const Rgba& p : row)
                AppendPixel(out, p, layout.bits);
    }
    return out;
}

inline Bytes MakeJpeg(int width, int height, const PixelFn& pixel, int quality = 95)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface)
        throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            Rgba p = pixel(x, y);
            uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
            dst[0] = p.r, dst[1] = p.g, dst[2] = p.b;
        }
    Bytes out(size_t(width) * height * 3 + 65536);
    SDL_RWops* stream = SDL_RWFromMem(out.data(), int(out.size()));
    int failed = IMG_SaveJPG_RW(surface, stream, 0, quality);
    out.resize(size_t(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    if (failed)
        throw std::runtime_error(SDL_GetError());
    return out;
}

// Top half red, bottom half blue: tells the row order of a lossy picture apart.
inline PixelFn RedOverBlue(int height)
{
    return [height](int, int y) { return y < height / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; };
}
} // namespace fixtures
