// Decoding a TGA file into 8-bit RGB or RGBA: colour-mapped, true-colour (15, 16, 24 and 32 bits) and
// grey (8 bits, or 16 with alpha) pictures, stored plain or run-length coded, in any of the four row
// and column orders. 32-bit texels carry alpha; 16-bit ones carry it in their top bit when the header
// says the texel has an alpha bit. The bytes must have passed ProbeImage.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
// False, picture emptied, for a layout outside those above or data that ends early.
bool DecodeTga(const uint8_t* bytes, size_t size, Picture& picture);
} // namespace platform
