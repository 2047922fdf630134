/*
 * Brings pictures from files, memory or raw BGRA texels into one RgbaImage holding packed RGBA and
 * RGB copies, and writes RGB rows out as JPEG. Both decoding entry points hand SDL_image's surface
 * to TakeSurface, which owns it, converts it twice through Packed and frees it on every path.
 */
#include "platform/image/ImageFile.h"
#include <cstring>
#include <memory>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace platform
{
namespace
{
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

bool AnyTranslucent(const RgbaImage& image)
{
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255)
            return true;
    return false;
}

// The surface's texels in one format, rows packed.
bool Packed(SDL_Surface& surface, Uint32 format, int bytesPerTexel, std::vector<uint8_t>& out)
{
    SurfacePtr converted(SDL_ConvertSurfaceFormat(&surface, format, 0), SDL_FreeSurface);
    if (!converted)
        return false;
    // SDL may pad its rows, so the source advances by pitch while the output advances by the texel
    // bytes alone.
    const size_t row = size_t(converted->w) * size_t(bytesPerTexel);
    out.resize(row * size_t(converted->h));
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(&out[size_t(y) * row],
                    static_cast<const uint8_t*>(converted->pixels) + size_t(y) * size_t(converted->pitch),
                    row);
    return true;
}

bool TakeSurface(SDL_Surface* loaded, RgbaImage& image, std::string& reason)
{
    // Takes ownership first, so a null from a failed load and a failed conversion leave through
    // the same branch. Width, height and hasAlpha are set only on success.
    SurfacePtr surface(loaded, SDL_FreeSurface);
    if (!surface || !Packed(*surface, SDL_PIXELFORMAT_RGBA32, 4, image.pixels) ||
        !Packed(*surface, SDL_PIXELFORMAT_RGB24, 3, image.rgb))
    {
        reason = IMG_GetError();
        return false;
    }
    image.width = surface->w;
    image.height = surface->h;
    image.hasAlpha = surface->format->Amask != 0 && AnyTranslucent(image);
    return true;
}
} // namespace

bool LoadImageFile(const std::string& path, RgbaImage& image, std::string& reason)
{
    return TakeSurface(IMG_Load(path.c_str()), image, reason);
}

bool DecodeImageBytes(const void* bytes, size_t size, RgbaImage& image, std::string& reason)
{
    // The 1 makes IMG_Load_RW close the stream itself; the bytes are borrowed and must last for
    // this call.
    return TakeSurface(IMG_Load_RW(SDL_RWFromConstMem(bytes, int(size)), 1), image, reason);
}

void ImageFromBgra(const uint8_t* bgra, int width, int height, RgbaImage& image)
{
    image.width = width;
    image.height = height;
    const size_t texels = size_t(width) * size_t(height);
    image.pixels.resize(texels * 4);
    image.rgb.resize(texels * 3);
    for (size_t t = 0; t < texels; ++t)
    {
        const uint8_t* from = bgra + t * 4;
        // Reordered once, the texel serves both copies: all four bytes for pixels, the first three
        // for rgb.
        const uint8_t texel[4] = {from[2], from[1], from[0], from[3]};
        std::memcpy(&image.pixels[t * 4], texel, 4);
        std::memcpy(&image.rgb[t * 3], texel, 3);
    }
    image.hasAlpha = AnyTranslucent(image);
}

bool SaveJpeg(const std::string& path, const uint8_t* rgb, int width, int height, int pitch, int quality,
              std::string& reason)
{
    // The surface borrows the caller's rows, so freeing it leaves rgb alone; the const is cast
    // away only to fit SDL's signature.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb), width, height, 24,
                                                              pitch, SDL_PIXELFORMAT_RGB24);
    const bool saved = surface && IMG_SaveJPG(surface, path.c_str(), quality) == 0;
    if (!saved)
        reason = SDL_GetError();
    SDL_FreeSurface(surface);
    return saved;
}
} // namespace platform
