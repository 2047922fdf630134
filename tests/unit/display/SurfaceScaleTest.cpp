// Window coordinates to drawing-surface pixels and back, at the scales outputs have.
#include "platform/display/SurfaceScale.h"

#include <gtest/gtest.h>

using platform::SurfaceScale;

TEST(SurfaceScale, MapsPlacesAndSizesBetweenWindowCoordinatesAndPixels)
{
    const struct
    {
        SurfaceScale scale;
        int windowX, windowY, pixelX, pixelY;
    } cases[] = {
        {{1024, 768, 1024, 768}, 50, 710, 50, 710},    // unscaled: one to one
        {{1024, 768, 2048, 1536}, 50, 710, 100, 1420}, // scale 2
        {{640, 480, 1920, 1440}, 213, 479, 639, 1437}, // scale 3, to the last pixel
        {{800, 600, 1600, 1200}, -5, -1, -10, -2},     // left of and above the window
        {{1, 1, 1, 1}, 300, 200, 300, 200},            // none known
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.scale.PixelsX(c.windowX), c.pixelX)
            << c.scale.pixelWidth << " over " << c.scale.windowWidth;
        EXPECT_EQ(c.scale.PixelsY(c.windowY), c.pixelY)
            << c.scale.pixelHeight << " over " << c.scale.windowHeight;
        EXPECT_EQ(c.scale.WindowX(c.pixelX), c.windowX);
        EXPECT_EQ(c.scale.WindowY(c.pixelY), c.windowY);
    }
}

TEST(SurfaceScale, AnEmptySurfaceMapsOneToOne)
{
    const SurfaceScale hidden{0, 0, 0, 0};
    EXPECT_EQ(hidden.PixelsX(320), 320);
    EXPECT_EQ(hidden.WindowY(240), 240);
}

// A window taken to an output of another scale is told from one of the same scale at another size.
TEST(SurfaceScale, TellsAnotherScaleFromAnotherSize)
{
    const SurfaceScale fitted{640, 480, 1280, 960};
    EXPECT_TRUE(fitted.SameAs({800, 600, 1600, 1200}));
    EXPECT_FALSE(fitted.SameAs({640, 480, 640, 480}));
    EXPECT_FALSE(fitted.SameAs({640, 480, 1920, 1440}));
    EXPECT_TRUE(SurfaceScale{}.SameAs({1024, 768, 1024, 768}));
}
