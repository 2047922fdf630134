// A picture with alpha made opaque as it looks laid on black: each colour scaled by its alpha, so that
// what a transparent texel happens to store never shows. For pictures shown where nothing is meant to
// show through them (the slides). Works on packed 8-bit components; needs nothing else.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform
{
// Writes texels packed RGB texels from as many RGBA ones; rgb may be rgba itself (the row closes up).
void FlattenOnBlack(const uint8_t* rgba, size_t texels, uint8_t* rgb);
} // namespace platform
