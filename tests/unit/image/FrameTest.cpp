/*
 * Checks FrameToAspect and FittedLongSide on small one-component pictures. Marked gives bar,
 * picture and corner texels different values, so reading one texel tells which of them landed
 * there. Each FrameCase row runs through the one parameterized test, which hands in width, height
 * and pixels and reads the framed result back from the same variables.
 */
#include "platform/image/Frame.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::FrameMode;

namespace
{
// A picture of one component whose texels are 1 (so that bars, 0, show) with a 2 in each corner.
std::vector<uint8_t> Marked(int w, int h)
{
    std::vector<uint8_t> pixels(size_t(w) * h, 1);
    for (int y : {0, h - 1})
        for (int x : {0, w - 1})
            pixels[size_t(y) * w + x] = 2;
    return pixels;
}

struct FrameCase
{
    const char* name;
    FrameMode mode;
    int w, h;
    double aspect;
    int wantW, wantH;
    int pictureLeft, pictureTop; // where the picture's first texel lands, or -1 where it is cut off
};

class Framing : public testing::TestWithParam<FrameCase>
{
};

TEST_P(Framing, GivesTheSurfacesShape)
{
    const FrameCase c = GetParam();
    int w = c.w, h = c.h;
    std::vector<uint8_t> pixels = Marked(w, h);
    // w, h and pixels are both input and output, so the sizes checked below are the framed ones,
    // not those of the case.
    ASSERT_TRUE(platform::FrameToAspect(c.mode, c.aspect, 1, w, h, pixels));
    ASSERT_EQ(w, c.wantW);
    ASSERT_EQ(h, c.wantH);
    ASSERT_EQ(pixels.size(), size_t(w) * h);
    if (c.pictureLeft >= 0)
    {
        EXPECT_EQ(pixels[size_t(c.pictureTop) * w + c.pictureLeft], 2) << "the picture's corner";
        // With both offsets at 0 the first texel is the picture's own corner, so there is no bar
        // to look for.
        if (c.pictureLeft > 0 || c.pictureTop > 0)
        {
            EXPECT_EQ(pixels[0], 0) << "a black bar";
        }
    }
    else
        EXPECT_EQ(pixels[0], 1) << "the picture's corner is cut off";
}

// Fit on 30x60 keeps the height and widens to 60 * 4/3 = 80, leaving (80 - 30) / 2 = 25 columns on
// the left. Fill keeps the width and cuts the height to 30 / (4/3) = 22.5, rounded to 23. An
// aspect of 0 or NaN succeeds and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, Framing,
    testing::Values(FrameCase{"PortraitFitOn4To3", FrameMode::Fit, 30, 60, 4.0 / 3, 80, 60, 25, 0},
                    FrameCase{"WideFitOn4To3", FrameMode::Fit, 80, 30, 4.0 / 3, 80, 60, 0, 15},
                    FrameCase{"PortraitFillOn4To3", FrameMode::Fill, 30, 60, 4.0 / 3, 30, 23, -1, -1},
                    FrameCase{"WideFillOn4To3", FrameMode::Fill, 80, 30, 4.0 / 3, 40, 30, -1, -1},
                    FrameCase{"SameShape", FrameMode::Fit, 40, 30, 4.0 / 3, 40, 30, 0, 0},
                    FrameCase{"Stretch", FrameMode::Stretch, 30, 60, 4.0 / 3, 30, 60, 0, 0},
                    FrameCase{"UnknownAspect", FrameMode::Fill, 30, 60, 0.0, 30, 60, 0, 0},
                    FrameCase{"NotANumber", FrameMode::Fit, 30, 60, std::nan(""), 30, 60, 0, 0}),
    [](const auto& info) { return info.param.name; });

// With bars the picture is brought down further, so that picture and bars keep within the long side.
TEST(Framing, FittedLongSideLeavesRoomForTheBars)
{
    // Framed at 4:3, 1080x1920 becomes 2560 wide; bringing that to 2048 scales by 0.8, and 1920 *
    // 0.8 = 1536.
    EXPECT_EQ(platform::FittedLongSide(FrameMode::Fit, 4.0 / 3, 1080, 1920, 2048), 1536);
    EXPECT_EQ(platform::FittedLongSide(FrameMode::Fit, 4.0 / 3, 4000, 3000, 2048), 2048);
    EXPECT_EQ(platform::FittedLongSide(FrameMode::Fill, 4.0 / 3, 1080, 1920, 2048), 2048);
    // The framed picture is 800x600, already within 2048, so the limit comes back unchanged.
    EXPECT_EQ(platform::FittedLongSide(FrameMode::Fit, 4.0 / 3, 300, 600, 2048), 2048);
}
} // namespace
