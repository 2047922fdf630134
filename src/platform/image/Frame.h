// Framing a picture to the shape of the surface it is shown on: fit (the whole picture, centred, black
// bars on the two sides it does not reach), fill (the middle of the picture that covers the surface,
// the rest cut off) or stretch (the picture as it is, to be stretched over the surface). Works on
// packed rows of 8-bit components; needs nothing else.
#pragma once
#include <cstdint>
#include <vector>

namespace platform
{
enum class FrameMode
{
    Stretch,
    Fit,
    Fill,
};

// aspect: the surface's width over its height. Fit and fill change width, height and pixels to that
// aspect (a side of at least 1); stretch, or an aspect that is not a positive number, changes nothing.
// False, nothing changed, for sizes that do not match the pixels.
bool FrameToAspect(FrameMode mode, double aspect, int components, int& width, int& height,
                   std::vector<uint8_t>& pixels);

// The long side a width x height picture may have so that, framed by fit to the aspect, its long side
// is at most maxSide (maxSide itself for the other modes).
int FittedLongSide(FrameMode mode, double aspect, int width, int height, int maxSide);
} // namespace platform
