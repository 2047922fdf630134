/*
 * Fills an RgbaImage from a file, from bytes in memory or from raw BGRA texels, and writes RGB
 * rows out as a JPEG. A path is read whole and passed to DecodeImageBytes, which tries the common
 * picture decoder first and SDL2_image only for bytes without a known signature. Each way of
 * filling the image ends in FillRgb, so rgb and hasAlpha agree with pixels. When loading fails,
 * the image keeps what it held and the reason is set.
 */
#include "platform/image/ImageFile.h"

#include "platform/image/Flatten.h"
#include "platform/image/ImageProbe.h"
#include "platform/image/Picture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace platform
{
namespace
{
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Looks at the fourth byte of each texel and stops at the first that is not 255; an image without
// texels counts as opaque.
bool AnyTranslucent(const RgbaImage& image)
{
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255)
            return true;
    return false;
}

// The RGB bytes beside the RGBA ones: the same colours without their alpha.
void FillRgb(RgbaImage& image)
{
    const size_t texels = size_t(image.width) * size_t(image.height);
    image.rgb.resize(texels * 3);
    for (size_t t = 0; t < texels; ++t)
        std::memcpy(&image.rgb[t * 3], &image.pixels[t * 4], 3);
    image.hasAlpha = AnyTranslucent(image);
}

void TakePicture(Picture& picture, RgbaImage& image)
{
    // Comes before the copy, which takes the bytes as they are.
    ToScreenColours(picture);
    image.width = picture.width;
    image.height = picture.height;
    const size_t texels = size_t(picture.width) * size_t(picture.height);
    // Starting from 255 makes three-component texels opaque, as the loop then overwrites only R, G
    // and B; with four components the alpha is overwritten too.
    image.pixels.assign(texels * 4, 255);
    for (size_t t = 0; t < texels; ++t)
        std::memcpy(&image.pixels[t * 4], &picture.pixels[t * picture.components],
                    size_t(picture.components));
    FillRgb(image);
}

// The kinds the picture decoder does not read, through SDL2_image.
bool TakeOlderKind(const void* bytes, size_t size, RgbaImage& image, std::string& reason)
{
    // The stream reads the caller's bytes in place, and the 1 has SDL2_image close it. The cast to
    // int relies on the size check in DecodeImageBytes.
    SurfacePtr surface(IMG_Load_RW(SDL_RWFromConstMem(bytes, int(size)), 1), SDL_FreeSurface);
    SurfacePtr converted(surface ? SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0)
                                 : nullptr,
                         SDL_FreeSurface);
    if (!converted)
    {
        reason = IMG_GetError();
        return false;
    }
    image.width = converted->w;
    image.height = converted->h;
    const size_t row = size_t(converted->w) * 4;
    image.pixels.resize(row * size_t(converted->h));
    // Copied row by row because a surface's pitch may be longer than its texels, while pixels has
    // no gaps.
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(&image.pixels[size_t(y) * row],
                    static_cast<const uint8_t*>(converted->pixels) + size_t(y) * size_t(converted->pitch),
                    row);
    FillRgb(image);
    return true;
}
} // namespace

bool LoadImageFile(const std::string& path, RgbaImage& image, std::string& reason)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        reason = "it cannot be opened";
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodeImageBytes(bytes.data(), bytes.size(), image, reason);
}

// TGA has no signature: bytes of no known kind that are no TGA either may still be an older kind.
bool DecodeImageBytes(const void* bytes, size_t size, RgbaImage& image, std::string& reason)
{
    Picture picture;
    if (DecodeImage(bytes, size, {0, false, true}, picture))
    {
        TakePicture(picture, image);
        return true;
    }
    ImageProbe probe;
    // Probed again only for the kind, so the result is ignored. A cut PNG is still Png and is
    // refused below; a BMP matches no signature, ends up as Tga and goes on to SDL2_image.
    ProbeImage(static_cast<const uint8_t*>(bytes), size, probe);
    if (probe.kind != ImageKind::Tga || size > size_t(SDL_MAX_SINT32))
    {
        reason = "the picture is damaged, cut short or too large";
        return false;
    }
    return TakeOlderKind(bytes, size, image, reason);
}

void ImageFromBgra(const uint8_t* bgra, int width, int height, RgbaImage& image)
{
    image.width = width;
    image.height = height;
    const size_t texels = size_t(width) * size_t(height);
    image.pixels.resize(texels * 4);
    for (size_t t = 0; t < texels; ++t)
    {
        const uint8_t* from = bgra + t * 4;
        const uint8_t texel[4] = {from[2], from[1], from[0], from[3]};
        std::memcpy(&image.pixels[t * 4], texel, 4);
    }
    FillRgb(image);
}

bool SaveJpeg(const std::string& path, const uint8_t* rgb, int width, int height, int pitch, int quality,
              std::string& reason)
{
    // The surface borrows the caller's rows without copying them, and freeing it leaves them
    // alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb), width, height, 24,
                                                              pitch, SDL_PIXELFORMAT_RGB24);
    const bool saved = surface && IMG_SaveJPG(surface, path.c_str(), quality) == 0;
    if (!saved)
        reason = SDL_GetError();
    SDL_FreeSurface(surface);
    return saved;
}
} // namespace platform
