/*
 * Runs the bytes through one UI_Surface (decode, then conversion to RGB or RGBA), copies its rows
 * out and lets the box filter take off what the decoder left above maxSide.
 */
#include "platform/image/Picture.h"

#include "platform/image/Reduce.h"
#include "platform/image/Surface.h"

#include <cstring>

namespace platform
{
namespace
{
void CopyPacked(const UI_Surface& surface, int components, Picture& picture)
{
    picture.width = surface.Width();
    picture.height = surface.Height();
    picture.components = components;
    const size_t rowBytes = size_t(picture.width) * components;
    picture.pixels.resize(rowBytes * picture.height);
    // Row by row, since the surface's pitch may exceed the bytes its texels fill.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.pixels.data() + y * rowBytes, surface.Pixels() + size_t(y) * surface.Pitch(),
                    rowBytes);
}
} // namespace

bool DecodePicture(const void* bytes, size_t size, int maxSide, Picture& picture)
{
    picture = Picture{};
    UI_Surface surface;
    // Asks for a long side of at least maxSide and leaves the rest to the reduction below: a 4000
    // x 3000 JPEG with maxSide 1200 is decoded at 3/8 to 1500 x 1125 and ends as 1200 x 900.
    if (!surface.Load(bytes, size, {maxSide, false}))
        return false;
    const bool alpha = surface.HasAlpha();
    if (!surface.Convert(alpha ? UI_Surface::Layout::RGBA : UI_Surface::Layout::RGB))
        return false;
    CopyPacked(surface, alpha ? 4 : 3, picture);
    if (!ReduceToLongSide(picture.components, picture.width, picture.height, picture.pixels, maxSide))
    {
        picture = Picture{};
        return false;
    }
    return true;
}
} // namespace platform
