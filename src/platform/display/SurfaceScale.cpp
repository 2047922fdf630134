/*
 * Converts positions and sizes between window coordinates and surface pixels through one shared
 * helper, each axis using its own pair of sizes.
 */
#include "platform/display/SurfaceScale.h"
#include <cstdint>

namespace platform
{
namespace
{
// v · to / from, whole-number exact; an empty side maps one to one.
int Rescale(int v, int from, int to)
{
    if (from <= 0 || to <= 0)
        return v;
    // The product is taken in 64 bits, since two ints multiplied can overflow before the division.
    return static_cast<int>(static_cast<int64_t>(v) * to / from);
}
} // namespace

int SurfaceScale::PixelsX(int x) const
{
    return Rescale(x, windowWidth, pixelWidth);
}

int SurfaceScale::PixelsY(int y) const
{
    return Rescale(y, windowHeight, pixelHeight);
}

int SurfaceScale::WindowX(int x) const
{
    return Rescale(x, pixelWidth, windowWidth);
}

int SurfaceScale::WindowY(int y) const
{
    return Rescale(y, pixelHeight, windowHeight);
}

bool SurfaceScale::SameAs(const SurfaceScale& other) const
{
    // The other window is put through this ratio: with 800 to 1600 here, 500 to 1000 there
    // matches.
    return PixelsX(other.windowWidth) == other.pixelWidth && PixelsY(other.windowHeight) == other.pixelHeight;
}
} // namespace platform
