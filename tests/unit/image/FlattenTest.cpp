#include "platform/image/Flatten.h"

#include <gtest/gtest.h>

#include <vector>

// What a clear texel stores never shows; a translucent one is its colour laid on black; an opaque one
// keeps its colour. The rows close up in place.
TEST(Flatten, ColoursAsTheyLookOnBlack)
{
    struct Case
    {
        uint8_t rgba[4];
        uint8_t rgb[3];
    } cases[] = {
        {{255, 0, 0, 0}, {0, 0, 0}},       {{255, 255, 255, 0}, {0, 0, 0}},
        {{255, 0, 0, 128}, {128, 0, 0}},   {{200, 100, 50, 51}, {40, 20, 10}},
        {{12, 34, 56, 255}, {12, 34, 56}},
    };
    std::vector<uint8_t> pixels;
    for (const Case& c : cases)
        pixels.insert(pixels.end(), c.rgba, c.rgba + 4);
    platform::FlattenOnBlack(pixels.data(), std::size(cases), pixels.data());
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(pixels[i * 3 + k], cases[i].rgb[k]) << "texel " << i << " component " << k;
}
