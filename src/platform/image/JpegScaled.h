// Decoding a large JPEG straight to a fraction of its size: libjpeg scales by eighths in its inverse
// DCT, so a photo that is to be shown smaller anyway never exists in memory at full size, and takes a
// fraction of the time. Only for what libjpeg turns into RGB (grey and YCbCr files); CMYK files and
// anything libjpeg refuses are left to the ordinary decoder. Touches nothing shared.
#pragma once
#include <cstddef>
#include <cstdint>

struct SDL_Surface;

namespace platform
{
// The smallest scale in eighths (1 to 8) at which a width x height picture keeps its long side (its
// short side, with shortSide) at least `side` texels long; 8 when side is not positive or no smaller
// scale keeps it.
int JpegScaleEighths(int width, int height, int side, bool shortSide);

// The size libjpeg gives a side at that scale.
int JpegScaledSide(int side, int eighths);

// The picture decoded at eighths/8 of its size into a packed RGB24 surface, rows top first; nullptr
// when libjpeg cannot turn it into RGB or the data is damaged.
SDL_Surface* DecodeJpegScaled(const uint8_t* bytes, size_t size, int eighths);
} // namespace platform
