// Box-filter scaling of packed rows of 8-bit RGB or RGBA texels, giving the very bytes GLU's image
// scaling gives for such rows with packed pixel-store modes: each byte is widened to 16 bits, averaged
// over the source area of each destination texel with float weights taken in GLU's order, rounded and
// narrowed again; an exact halving in both axes averages 2x2 blocks instead. Needs no OpenGL context.
// Large images are shared out by rows over a few threads; the result does not depend on how.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

// components: 3 or 4; source: width x height texels, rows without gaps, top row first. Writes
// newWidth x newHeight texels the same way into target. Returns false, target untouched, for a zero
// size, another component count, a source of another length or no memory for the work.
bool ScalePackedImage(int components, uint32_t width, uint32_t height, std::span<const uint8_t> source,
                      uint32_t newWidth, uint32_t newHeight, std::vector<uint8_t>& target);
