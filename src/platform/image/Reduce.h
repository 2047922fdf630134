// Scaling a picture down so that its long side is at most a given length, by averaging the area of
// the stored picture that each new texel covers (a box filter), so that fine detail turns grey rather
// than into moire. Works on packed rows of 8-bit components; needs nothing else.
#pragma once
#include <cstdint>
#include <vector>

namespace platform
{
// The size a width x height picture gets when its long side is brought down to maxSide (the aspect
// kept, no side below 1); the size itself when it is no longer than that or maxSide is not positive.
void ReducedSize(int width, int height, int maxSide, int& newWidth, int& newHeight);

// Scales width x height texels of components bytes (rows without gaps, top first) down to their
// ReducedSize, in place. False, nothing changed, for sizes that do not match the pixels.
bool ReduceToLongSide(int components, int& width, int& height, std::vector<uint8_t>& pixels, int maxSide);
} // namespace platform
