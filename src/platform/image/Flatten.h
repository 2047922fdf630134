// A picture with alpha made opaque as it looks laid on black: each colour scaled by its alpha, so that
// what a transparent texel happens to store never shows. For pictures shown where nothing is meant to
// show through them (the slides). Colours in linear light are scaled there and brought to the sRGB
// screen after, as ImageMagick composes them. Works on packed 8-bit components; needs nothing else.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
// Writes texels packed RGB texels from as many RGBA ones; rgb may be rgba itself (the row closes up).
void FlattenOnBlack(const uint8_t* rgba, size_t texels, uint8_t* rgb, bool linearLight = false);

// The picture as packed RGB on black, its colours for the sRGB screen.
void LayOnBlack(Picture& picture);

// A picture in linear light brought to the sRGB screen, its alpha kept (for drawing with its alpha).
void ToScreenColours(Picture& picture);
} // namespace platform
