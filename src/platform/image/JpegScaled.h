// Decoding a JPEG with libjpeg into RGB: grey and colour ones, a large one straight to a fraction of
// its size (libjpeg scales by eighths in its inverse DCT, so a photo that is to be shown smaller anyway
// never exists in memory at full size, and takes a fraction of the time), and a CMYK one (print and
// scanner software write them) turned into RGB as an image viewer shows it without a colour profile.
// Touches nothing shared.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
// The smallest scale in eighths (1 to 8) at which a width x height picture keeps its long side (its
// short side, with shortSide) at least `side` texels long; 8 when side is not positive or no smaller
// scale keeps it.
int JpegScaleEighths(int width, int height, int side, bool shortSide);

// The size libjpeg gives a side at that scale.
int JpegScaledSide(int side, int eighths);

// The picture decoded at eighths/8 of its size into packed RGB, rows top first; false, picture
// emptied, when libjpeg cannot turn it into RGB or the data is damaged. CMYK and YCCK files are taken as the
// Adobe applications write them (inverted) when they carry Adobe's marker, as plain ink amounts when
// not.
bool DecodeJpegScaled(const uint8_t* bytes, size_t size, int eighths, Picture& picture);
} // namespace platform
