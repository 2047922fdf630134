/*
 * Makes pictures opaque on black and brings linear colours to the sRGB screen through a 256-entry
 * table built on first use. LayOnBlack flattens four-component pictures in place and leaves others
 * to ToScreenColours; the picture's linearLight flag, cleared after conversion, keeps the curve
 * from being applied twice.
 */
#include "platform/image/Flatten.h"

#include <array>
#include <cmath>

namespace platform
{
namespace
{
// The sRGB transfer curve over the 8-bit linear values.
const std::array<uint8_t, 256>& ScreenOfLinear()
{
    static const std::array<uint8_t, 256> table = []
    {
        std::array<uint8_t, 256> values{};
        for (int i = 0; i < 256; ++i)
        {
            const double linear = i / 255.0;
            const double screen =
                linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
            values[size_t(i)] = uint8_t(std::lround(screen * 255));
        }
        return values;
    }();
    return table;
}
} // namespace

void FlattenOnBlack(const uint8_t* rgba, size_t texels, uint8_t* rgb, bool linearLight)
{
    const std::array<uint8_t, 256>& screen = ScreenOfLinear();
    // Working in place holds because writing at 3 bytes a texel never overtakes reading at 4.
    for (size_t i = 0; i < texels; ++i, rgba += 4, rgb += 3)
    {
        const int alpha = rgba[3];
        for (int c = 0; c < 3; ++c)
        {
            // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            const uint8_t laid = uint8_t((rgba[c] * alpha + 127) / 255);
            rgb[c] = linearLight ? screen[laid] : laid;
        }
    }
}

void LayOnBlack(Picture& picture)
{
    if (picture.components == 4)
    {
        const size_t texels = size_t(picture.width) * picture.height;
        FlattenOnBlack(picture.pixels.data(), texels, picture.pixels.data(), picture.linearLight);
        picture.pixels.resize(texels * 3);
        picture.components = 3;
        picture.linearLight = false;
    }
    ToScreenColours(picture);
}

void ToScreenColours(Picture& picture)
{
    if (!picture.linearLight)
        return;
    const std::array<uint8_t, 256>& screen = ScreenOfLinear();
    // With four components the index modulo 4 is 3 for alpha, which is not a colour and stays as
    // it is.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (i % size_t(picture.components) < 3)
            picture.pixels[i] = screen[picture.pixels[i]];
    picture.linearLight = false;
}
} // namespace platform
