/*
 * Pads or crops a picture to an aspect by copying the rectangle that picture and frame share into
 * a new zeroed buffer. FrameSize picks the frame for both public functions, so FittedLongSide's
 * limit rests on the same sizes that FrameToAspect builds. When Applies rejects the mode or
 * aspect, the pixels stay unchanged and the limit is returned as given.
 */
#include "platform/image/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
namespace
{
// The frame of the aspect around the picture (fit) or inside it (fill).
void FrameSize(FrameMode mode, double aspect, int width, int height, int& frameWidth, int& frameHeight)
{
    frameWidth = width;
    frameHeight = height;
    const bool wider = double(width) / height > aspect;
    // For 1600x900 and aspect 4/3 the picture is wider: fit raises the height to 1200, fill
    // narrows the width to 900 * 4/3 = 1200.
    if (wider == (mode == FrameMode::Fit))
        frameHeight = std::max(1, int(std::lround(width / aspect)));
    else
        frameWidth = std::max(1, int(std::lround(height * aspect)));
}

bool Applies(FrameMode mode, double aspect)
{
    return mode != FrameMode::Stretch && std::isfinite(aspect) && aspect > 0.0;
}
} // namespace

bool FrameToAspect(FrameMode mode, double aspect, int components, int& width, int& height,
                   std::vector<uint8_t>& pixels)
{
    if (components < 1 || width <= 0 || height <= 0 || pixels.size() != size_t(width) * height * components)
        return false;
    if (!Applies(mode, aspect))
        return true;
    int frameWidth, frameHeight;
    FrameSize(mode, aspect, width, height, frameWidth, frameHeight);
    if (frameWidth == width && frameHeight == height)
        return true;
    // The overlap of picture and frame, centred in both: where the frame's rows take the picture's.
    const int copyWidth = std::min(width, frameWidth), copyHeight = std::min(height, frameHeight);
    // On each axis at least one of the two offsets is zero; an odd remainder leaves the extra row
    // or column at the bottom or right.
    const int sourceX = (width - copyWidth) / 2, sourceY = (height - copyHeight) / 2;
    const int targetX = (frameWidth - copyWidth) / 2, targetY = (frameHeight - copyHeight) / 2;
    std::vector<uint8_t> framed(size_t(frameWidth) * frameHeight * components, 0);
    for (int y = 0; y < copyHeight; ++y)
        std::memcpy(framed.data() + (size_t(targetY + y) * frameWidth + targetX) * components,
                    pixels.data() + (size_t(sourceY + y) * width + sourceX) * components,
                    size_t(copyWidth) * components);
    pixels = std::move(framed);
    width = frameWidth;
    height = frameHeight;
    return true;
}

int FittedLongSide(FrameMode mode, double aspect, int width, int height, int maxSide)
{
    if (mode != FrameMode::Fit || !Applies(mode, aspect) || width <= 0 || height <= 0 || maxSide <= 0)
        return maxSide;
    int frameWidth, frameHeight;
    FrameSize(mode, aspect, width, height, frameWidth, frameHeight);
    const int frameLong = std::max(frameWidth, frameHeight);
    if (frameLong <= maxSide)
        return maxSide;
    // Scales by maxSide / frameLong, rounded down: 900x1600 fitted to 4/3 needs a frame 2133 wide,
    // so for maxSide 1024 the long side may be 1600 * 1024 / 2133 = 768.
    return std::max(1, int(std::floor(double(std::max(width, height)) * maxSide / frameLong)));
}
} // namespace platform
