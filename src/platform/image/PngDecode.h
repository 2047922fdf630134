// Decoding a PNG file with libpng into 8-bit RGB or RGBA: every colour type and bit depth, its
// transparency (an alpha channel, or tRNS in grey, colour and palette pictures) as alpha, 16-bit
// components rounded to 8, and one gamma rule for every colour type: values a gAMA chunk marks as
// linear are brought to the sRGB screen, as ImageMagick shows them. A picture stored row by row is decoded a
// row at a time and shrunk as it comes (RowShrink); an interlaced one is decoded whole first.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
// orientation: from the file's eXIf chunk (1 without one). False, picture emptied, on any fault.
bool DecodePng(const uint8_t* bytes, size_t size, DecodeNeed need, Picture& picture, int& orientation);
} // namespace platform
