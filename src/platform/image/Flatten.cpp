/*
 * Scales each colour by its alpha with rounding, walking forwards so that in-place writes never
 * overtake unread components.
 */
#include "platform/image/Flatten.h"

namespace platform
{
void FlattenOnBlack(const uint8_t* rgba, size_t texels, uint8_t* rgb)
{
    for (size_t i = 0; i < texels; ++i, rgba += 4, rgb += 3)
    {
        const int alpha = rgba[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = uint8_t((rgba[c] * alpha + 127) / 255);
    }
}
} // namespace platform
